#pragma once

#include "ProgramInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

/** Reading and writing the program bank's XML: the bank file, its elements and the
    plug-in state document share these. */
namespace BankFile
{
/** The tags and attribute names of bank files and state documents, case-sensitive. */
namespace Tag
{
inline const juce::String program{"Program"};
inline const juce::String parameter{"Parameter"};
} // namespace Tag

namespace Attribute
{
inline const juce::String id{"ID"};
inline const juce::String name{"Name"};
inline const juce::String description{"Description"};
inline const juce::String favorite{"Favorite"};
inline const juce::String programChange{"ProgramChange"};
inline const juce::String value{"Value"};
inline const juce::String valueString{"ValueString"};
inline const juce::String programIndex{"ProgramIndex"}; // a state's current position
} // namespace Attribute

/** The document in `file`, or null when it is missing, unreadable or not well-formed. */
std::unique_ptr<juce::XmlElement> read (const juce::File& file);

/** The document in a file, and whether nothing but white space, comments and
    instructions follows its root element: a file our writer made never has more, and one
    that does was damaged after its end. */
struct Reading
{
    std::unique_ptr<juce::XmlElement> root;
    bool whole = false;
};

Reading readChecked (const juce::File& file);

/** What tells one version of a file from another without reading it: its size, the time
    it was last written as finely as the file system keeps it, and which file it is (a
    file replaced through a temporary one is another file). A missing file has the stamp
    of a default Stamp. */
struct Stamp
{
    std::int64_t size = -1;
    std::int64_t writeTime = 0;
    std::uint64_t identity = 0;

    bool operator== (const Stamp& other) const noexcept
    {
        return size == other.size && writeTime == other.writeTime && identity == other.identity;
    }
    bool operator!= (const Stamp& other) const noexcept { return !(*this == other); }
};

/** Reads only the file's metadata: cheap enough for a timer. */
Stamp stampOf (const juce::File& file);

/** True for a root whose tag is the bank name in any letter case. */
bool belongsToBank (const juce::XmlElement& root, const juce::String& bankName);

/** Tags and attribute names are case-sensitive: only "Program" children are programs. */
bool isProgram (const juce::XmlElement& element);

/** Blanks, an optional sign and the leading decimal digits of the attribute's text
    (no digits: 0), limited to the int range; `defaultValue` when the attribute is missing. */
int readInt (const juce::XmlElement& element, const juce::String& attributeName, int defaultValue);

/** A "Program" element as a list entry, with the file format's defaults for anything missing. */
ProgramInfo readProgram (const juce::XmlElement& program);

/** Appends a "Program" element with the attributes a new program starts with, in the
    file's order: "ID", "Name", "Description" (empty), "Favorite" 0, "ProgramChange" -1. */
juce::XmlElement* addProgram (juce::XmlElement& root, int id, const juce::String& name);

/** Appends a "Parameter" element with its "ID", "Name" and "Value", in that order. */
void addParameter (juce::XmlElement& program, const juce::String& id, const juce::String& name, double value);

/** One value a program gives a parameter. */
struct ParameterChange
{
    int parameterIndex;
    float normalisedValue;
};

/** What a "Parameter" without a "Value" does: a bank's program sets the parameter to 0;
    a host's saved state, which always writes every value, has lost it, and the parameter
    keeps the value it had rather than fall silent. */
enum class MissingValue
{
    readsAsZero,
    isLeftOut
};

/** What applying `program` does, in order: for each parameter in index order, every child
    (whatever its tag) whose "ID" is the parameter's ID, in document order. A missing "Value"
    is as `missing` says; values that are negative or no number (damaged text such as
    "0.5abc", "nan", "inf", beyond the range of a double) are left out (the parameter keeps
    its value) and values above 1 are limited to 1, so no listener ever sees a value
    outside 0..1. */
std::vector<ParameterChange> readParameterChanges (const juce::XmlElement& program,
                                                   MissingValue missing = MissingValue::readsAsZero);

/** Writes `document` in the framework's default format through a temporary file beside
    `file` that replaces it only once complete (see FileReplacement). */
bool write (const juce::XmlElement& document, const juce::File& file);

/** Replaces `file` with `size` bytes the same way. */
bool replaceWithBytes (const juce::File& file, const void* data, size_t size);

/** Copies `source` over `target` through a temporary file, so `target` is either the old
    copy or the whole new one. */
bool copyReplacing (const juce::File& source, const juce::File& target);
} // namespace BankFile
