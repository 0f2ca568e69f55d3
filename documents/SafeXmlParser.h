#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Parses XML that comes from outside the program (a bank file, a host's state block).

    The framework's parser recurses once per nesting level and expands entities declared
    in a document type definition, so a hostile or damaged file could exhaust the stack or
    expand without end, and an instruction followed by text inside an element stalls it
    for ever. The text is first checked, without recursion, against the plain XML our own
    writer produces (a declaration, elements, quoted attributes, text, the five named and
    the numeric character references, comments and CDATA, nested at most `maxDepth` deep);
    only text that passes goes to the framework's parser, and never from a file, so a
    document can never make it read another one. Anything else yields null, exactly as a
    document that does not parse.
*/
std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth = 32);

/** The check alone: true when `text` is a document parseXmlSafely hands to the parser. */
bool isSafeXmlStructure (const juce::String& text, int maxDepth = 32);

/** isSafeXmlStructure, and nothing after the root element but white space, comments and
    processing instructions, each of them whole. What follows the root is never read, so
    a document can pass the check with anything there; a file our writer made never has
    it, and a file that does was damaged after its end. */
bool isWholeSafeXmlDocument (const juce::String& text, int maxDepth = 32);

/** True for a non-empty tag or attribute name made only of ASCII letters, digits and
    "_-:." — names that the check above accepts when our writer puts them in a file. */
bool isSafeXmlName (const juce::String& name);
