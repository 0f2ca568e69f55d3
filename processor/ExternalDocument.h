#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way in for every XML document that comes from outside the program: the bank
    file, the ".globals" and ".settings" property files and the values stored in them, a
    host's state block, the UI description, help pages.

    Bytes become text here and text becomes elements here, and nowhere else:

    - Bytes are decoded as UTF-8 sequence by sequence. A byte that does not belong to a
      valid sequence is read on its own as the Windows-1252 character it stands for, so
      one stray byte changes only the text it sits in, never the reading of the rest of
      the file. A NUL byte reads as U+FFFD, so the text never ends early. A UTF-8 byte
      order mark is skipped; text after a UTF-16 byte order mark is read as UTF-16.
    - Text goes through parseXmlSafely (no document type definitions, no entities, no
      deep nesting, no recursion) before the framework's parser ever sees it.

    Numbers inside the elements are read with SafeNumberReader, never with the
    framework's attribute readers.

    Any thread except the audio thread (they allocate and read files).
*/
namespace ExternalDocument
{
/** Files larger than this are never read: no document of ours comes near it, and a file
    of several gigabytes would otherwise be loaded whole. */
constexpr juce::int64 maxFileSize = 64 * 1024 * 1024;

/** `size` bytes as text, by the rules above. */
juce::String decodeText (const void* data, size_t size);

/** True for bytes that are well-formed UTF-8 (after an optional byte order mark) and
    hold no NUL. */
bool isPlainUtf8 (const void* data, size_t size);

/** The root element of `text`, or null when it is not a document we accept. */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text);

/** False when the framework's single-line writer (juce::XmlElement::toString with
    TextFormat().singleLine()) would fail on `element`: it writes an element that follows
    a text node as if lines were on, and writes a null line end there. Our own documents
    never mix text and elements; the framework's property file and device manager write
    elements from outside on one line, so nothing from outside that mixes them may
    reach either. */
bool isSafeToWriteOnOneLine (const juce::XmlElement& element);

/** What reading a file found. */
struct FileReading
{
    enum class Status
    {
        missing,    // no file (or not a file) at that path
        unreadable, // there is something, but no document we accept
        parsed
    };

    Status status = Status::missing;
    std::unique_ptr<juce::XmlElement> root; // set when parsed
    juce::String text;                      // the decoded text, when it could be read

    /** True when the file's bytes were well-formed UTF-8 (after an optional byte order
        mark) without a NUL, so that every reader, the framework's included, reads the
        same text from them. */
    bool plainUtf8 = false;
};

/** Reads and parses `file`. Never parses from the file itself, so a document can never
    pull in another one. */
FileReading readFile (const juce::File& file);

/** True for a file that holds bytes of its own (following links): not a folder, a named
    pipe or a device, which a reader could wait on for ever. */
bool isRegularFile (const juce::File& file);

/** The bytes of `file`; false when it is missing, no regular file, larger than
    maxFileSize or cannot be opened. */
bool loadBytes (const juce::File& file, juce::MemoryBlock& bytes);

/** The document inside a state block in the framework's binary XML form: the magic
    number "VC2!", a little-endian 32-bit length, that many bytes of text (fewer when the
    block is shorter, up to the first zero byte), then a zero byte. Null for a block that is too short,
   carries another magic number or no positive length, or whose text is no document we accept. */
std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes);
} // namespace ExternalDocument
