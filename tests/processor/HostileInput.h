#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// State blocks and settings files as a damaged disk, an old host or an attacker could hand
// them over. Shared by the processor's own tests and the tests of the hosted plug-in.
namespace HostileInput
{
struct Case
{
    const char* what;
    std::string bytes;
};

inline std::string repeated (const std::string& text, int count)
{
    std::string result;
    result.reserve (text.size() * (size_t) count);
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// A block in the framework's binary XML form: "VC2!", the stored length, the text, a zero.
inline std::string stateBlock (const std::string& text, juce::int64 storedLength)
{
    std::string block = "VC2!";
    for (int shift = 0; shift < 32; shift += 8)
        block += (char) ((storedLength >> shift) & 0xff);
    return block + text + std::string (1, '\0');
}

inline std::string stateBlock (const std::string& text)
{
    return stateBlock (text, (juce::int64) text.size());
}

// A state document whose parameters all carry the same "Value" text, naming `programIndex`.
inline std::string stateWithValues (const std::string& value, int programIndex)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Velmora><Program ID=\"0\" Name=\"x\" ProgramIndex=\"" +
           std::to_string (programIndex) + "\"><Parameter ID=\"sld_Volume\" Value=\"" + value +
           "\"/><Parameter ID=\"sld_ReverbDecay\" Value=\"" + value + "\"/></Program></Velmora>";
}

// Every block here must leave the values and the program index as they were. A program
// index given is `currentIndex`, so that only the hostile part could change anything.
inline std::vector<Case> stateBlocks (int currentIndex)
{
    const std::string entityLoop = "<?xml version=\"1.0\"?><!DOCTYPE Velmora [<!ENTITY a \"&&a;\">]>"
                                   "<Velmora><Program ProgramIndex=\"0\">&a;</Program></Velmora>";
    const std::string deepNesting =
        "<Velmora>" + repeated ("<Program>", 100000) + repeated ("</Program>", 100000) + "</Velmora>";
    const std::string unclosedNesting = "<Velmora>" + repeated ("<a>", 200000);
    const std::string systemDoctype =
        "<!DOCTYPE Velmora SYSTEM \"/etc/passwd\"><Velmora><Program ProgramIndex=\"0\">"
        "<Parameter ID=\"sld_Volume\" Value=\"1\"/></Program></Velmora>";
    const std::string billionLaughs =
        "<!DOCTYPE Velmora [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><Velmora><Program ProgramIndex=\"0\">"
        "<Parameter ID=\"sld_Volume\" Value=\"&c;\"/></Program></Velmora>";
    const auto valid = stateWithValues ("0.5", 0);

    return {
        {"entity that refers to itself", stateBlock (entityLoop)},
        {"100,000 nested elements", stateBlock (deepNesting)},
        {"200,000 unclosed elements", stateBlock (unclosedNesting)},
        {"document type naming a system file", stateBlock (systemDoctype)},
        {"entities that multiply", stateBlock (billionLaughs)},
        {"instruction inside an element",
         stateBlock ("<Velmora><Program ProgramIndex=\"0\"><?x?>text</Program></Velmora>")},
        {"number with a ten-digit exponent",
         stateBlock (stateWithValues ("5.69e9999988079071", currentIndex))},
        {"numbers that are not finite", stateBlock (stateWithValues ("nan", currentIndex))},
        {"infinite numbers", stateBlock (stateWithValues ("inf", currentIndex))},
        {"exactly 8 bytes", std::string ("VC2!\x05\0\0\0", 8)},
        {"nothing but the magic number", "VC2!"},
        {"another magic number", "VC3!" + stateBlock (valid).substr (4)},
        {"stored length 0", stateBlock (valid, 0)},
        {"stored length beyond the int range", stateBlock (valid, 0xffffffffLL)},
        {"text cut short", stateBlock (valid.substr (0, valid.size() / 2), (juce::int64) valid.size())},
        {"text that is not XML", stateBlock ("Velmora, program 0, volume 0.5")},
        {"foreign root", stateBlock ("<Other><Program ProgramIndex=\"0\"><Parameter ID=\"sld_Volume\" "
                                     "Value=\"0.5\"/></Program></Other>")},
        {"root without a program",
         stateBlock ("<Velmora><Parameter ID=\"sld_Volume\" Value=\"0.5\"/></Velmora>")},
        {"NUL inside the text",
         stateBlock (valid.substr (0, 60) + std::string (1, '\0') + valid.substr (60))},
        {"bytes that are not UTF-8",
         stateBlock (std::string ("<Velmora \xff\xfe=\"\xc0\x80\"><Program/></Velmora>"))},
        {"only opening brackets", stateBlock (repeated ("<", 50000))},
    };
}

struct SettingsCase
{
    const char* what;
    std::string bytes;
    bool keepsValue; // whether "MidiChannel" = "5" can still be read from it
};

// Property files (".globals", ".settings") that the framework's own parser could not
// survive or would misread.
inline std::vector<SettingsCase> settingsFiles()
{
    const std::string value = "<VALUE name=\"MidiChannel\" val=\"5\"/>";

    return {
        {"entity that refers to itself",
         "<!DOCTYPE PROPERTIES [<!ENTITY a \"&&a;\">]><PROPERTIES>&a;" + value + "</PROPERTIES>", true},
        {"200,000 unclosed elements", "<PROPERTIES>" + value + repeated ("<a>", 200000), true},
        {"100,000 nested elements inside a value",
         "<PROPERTIES>" + value + "<VALUE name=\"x\">" + repeated ("<a>", 100000) +
             repeated ("</a>", 100000) + "</VALUE></PROPERTIES>",
         true},
        {"a value that is a hostile document",
         "<PROPERTIES>" + value +
             "<VALUE name=\"x\" val=\"&lt;!DOCTYPE a [&lt;!ENTITY a "
             "&quot;&amp;a;&quot;&gt;]&gt;&lt;a&gt;&amp;a;&lt;/a&gt;\"/>"
             "</PROPERTIES>",
         true},
        {"cut short",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  " + value + "\n  <VALUE name=\"Oct",
         true},
        {"a value that mixes text and elements",
         "<PROPERTIES>" + value + "<VALUE name=\"x\"><a>t<b c=\"1\" d=\"2\"/></a></VALUE></PROPERTIES>",
         true},
        {"binary property file", std::string ("PROP\x01\0\0\0", 8) + "garbage", false},
        {"foreign root", "<SETTINGS>" + value + "</SETTINGS>", true},
        {"not XML", "MidiChannel=5", false},
    };
}

// Property files far larger than any the program writes, each holding `usedValue` (a
// "VALUE" element of a key its reader uses) among a great deal that nobody uses: the
// used value must survive and the file must be kept aside, in time that grows with the
// file's size only.
inline std::vector<Case> oversizedSettingsFiles (const std::string& usedValue)
{
    std::string unusedEntries;
    for (int i = 0; i < 100000; ++i)
        unusedEntries += "<VALUE name=\"unused" + std::to_string (i) + "\" val=\"a value\"/>";

    return {
        {"100,000 entries nobody uses", "<PROPERTIES>" + usedValue + unusedEntries + "</PROPERTIES>"},
        {"100,000 repeats of the used entry",
         "<PROPERTIES>" + repeated (usedValue, 100000) + "</PROPERTIES>"},
        {"200,000 nested values", "<PROPERTIES>" + usedValue + repeated ("<VALUE name=\"n\">", 200000) +
                                      repeated ("</VALUE>", 200000) + "</PROPERTIES>"},
        {"2 MB in a value nobody uses", "<PROPERTIES>" + usedValue + "<VALUE name=\"x\" val=\"" +
                                            std::string (2 * 1024 * 1024, 'x') + "\"/></PROPERTIES>"},
    };
}
} // namespace HostileInput
