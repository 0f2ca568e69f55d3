#include "TurtleMends.h"

#include "SafeNumberReader.h"

#include <charconv>

namespace TurtleMends
{
CheckedText::CheckedText (juce::String textToEdit, juce::String name)
    : text (std::move (textToEdit)), fileName (std::move (name))
{
}

bool CheckedText::expect (const juce::String& part, int count)
{
    int found = 0;
    for (auto at = text.indexOf (part); at >= 0; at = text.indexOf (at + part.length(), part))
        ++found;

    if (found != count)
        errors.add (fileName + ": expected " + juce::String (count) + " of " + part.quoted() + ", found " +
                    juce::String (found));

    return found == count;
}

void CheckedText::replace (const juce::String& from, const juce::String& to, int count)
{
    if (expect (from, count))
        text = text.replace (from, to);
}

std::optional<juce::Range<int>> CheckedText::findStatement (const juce::String& subject)
{
    auto start = text.startsWith (subject + "\n") ? 0 : text.indexOf ("\n" + subject + "\n");
    if (start > 0)
        ++start; // past the line end before it

    const auto end = start >= 0 ? text.indexOf (start, " .\n") : -1;

    if (end < 0)
    {
        errors.add (fileName + ": no statement about " + subject);
        return std::nullopt;
    }
    return juce::Range<int> (start, end);
}

void CheckedText::editStatement (const juce::String& subject, const std::function<void (CheckedText&)>& edit)
{
    const auto statementRange = findStatement (subject);
    if (!statementRange)
        return;
    const auto start = statementRange->getStart(), end = statementRange->getEnd();

    CheckedText statement (text.substring (start, end), fileName + " (" + subject + ")");
    edit (statement);
    errors.addArray (statement.errors);
    text = text.substring (0, start) + statement.text + text.substring (end);
}

void CheckedText::cutFrom (const juce::String& marker)
{
    const auto at = text.indexOf (marker);

    if (at < 0 || text.indexOf (at + marker.length(), marker) >= 0)
    {
        errors.add (fileName + ": expected one " + marker.quoted());
        return;
    }

    text = text.substring (0, at);
}

void CheckedText::cutStatement (const juce::String& subject)
{
    const auto statementRange = findStatement (subject);
    if (!statementRange)
        return;
    const auto start = statementRange->getStart(), end = statementRange->getEnd();

    auto after = end + 3;
    if (text.substring (after, after + 1) == "\n")
        ++after;

    text = text.substring (0, start) + text.substring (after);
}

void CheckedText::cutBetween (const juce::String& from, const juce::String& to)
{
    const auto start = text.indexOf (from);
    const auto end = start >= 0 ? text.indexOf (start + from.length(), to) : -1;

    if (start < 0 || end < 0 || text.indexOf (start + from.length(), from) >= 0)
    {
        errors.add (fileName + ": expected one " + from.quoted() + " followed by " + to.quoted());
        return;
    }

    text = text.substring (0, start) + text.substring (end + to.length());
}

juce::String literal (const juce::String& text)
{
    return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
}

juce::String presetUri (const juce::String& pluginUri, int index)
{
    return pluginUri + ":preset" + juce::String (index + 1);
}

juce::String stateProperty (const juce::String& pluginUri)
{
    return pluginUri + ":StateString";
}

juce::String number (float value)
{
    // The shortest text that reads back as the same float; whole numbers keep a decimal
    // point, so that every value is a decimal or a double to a reader.
    char buffer[32]{};
    const auto written = std::to_chars (buffer, buffer + sizeof (buffer) - 1, value);
    const juce::String text (buffer, (size_t) (written.ptr - buffer));
    return text.containsAnyOf (".e") ? text : text + ".0";
}

namespace
{
juce::String describePort (const ControlPort& port, int index)
{
    juce::String text;
    text << "\t\ta lv2:InputPort , lv2:ControlPort ;\n"
         << "\t\tlv2:index " << index << " ;\n"
         << "\t\tlv2:symbol " << literal (port.parameterId) << " ;\n"
         << "\t\tlv2:name " << literal (port.name) << " ;\n"
         << "\t\tlv2:default " << number (port.defaultValue) << " ;\n"
         << "\t\tlv2:minimum " << number (port.minimum) << " ;\n"
         << "\t\tlv2:maximum " << number (port.maximum) << " ;\n";

    if (port.unit.isNotEmpty())
        text << "\t\tunits:unit units:" << port.unit << " ;\n";

    if (port.kind == ControlPort::Kind::toggle)
        text << "\t\tlv2:portProperty lv2:toggled ;\n";

    if (port.kind == ControlPort::Kind::choice)
    {
        text << "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n";

        juce::StringArray points;
        for (int value = 0; value < port.valueNames.size(); ++value)
            points.add ("[\n\t\t\trdfs:label " + literal (port.valueNames[value]) + " ;\n\t\t\trdf:value " +
                        number ((float) value) + " ;\n\t\t]");
        text << "\t\tlv2:scalePoint " << points.joinIntoString (" , ") << " ;\n";
    }

    return text;
}
} // namespace

void mendPluginDescription (CheckedText& dsp, const juce::String& pluginUri,
                            const std::vector<ControlPort>& ports)
{
    // The parameters become ports: every LV2 host shows, sets, automates and maps
    // controllers to control ports, while many list no patch properties at all.
    for (const auto& port : ports)
        dsp.cutStatement ("plug:" + port.parameterId);

    dsp.editStatement (
        "<" + pluginUri + ">",
        [&] (CheckedText& statement)
        {
            // The maker data (name, homepage, release) are a project's.
            statement.replace ("\ta lv2:InstrumentPlugin ;\n",
                               "\ta lv2:InstrumentPlugin , doap:Project ;\n"
                               "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n");
            // The maker gives no e-mail address; an empty one is no address.
            statement.replace ("\t\tfoaf:mbox <> ;\n", {});

            statement.cutBetween ("\tpatch:writable\n", " ;\n");
            statement.cutBetween ("\tpatch:readable\n", " ;\n");

            // The ports follow the last fixed one, the host's "enabled" switch, as the
            // client numbers them.
            const auto& text = statement.getText();
            const auto enabled = text.indexOf ("\t\tlv2:symbol \"enabled\" ;\n");
            const juce::String indexMarker ("\t\tlv2:index ");
            const auto indexAt = enabled >= 0 ? text.indexOf (enabled, indexMarker) : -1;
            const auto firstPortIndex =
                indexAt >= 0 ? SafeNumberReader::readInt (text.substring (indexAt + indexMarker.length()), -2,
                                                          SafeNumberReader::Rest::anything) +
                                   1
                             : -1;
            juce::String parameterPorts;
            for (size_t at = 0; at < ports.size(); ++at)
                parameterPorts << "\t] , [\n" << describePort (ports[at], firstPortIndex + (int) at);

            const juce::String lastFixedPort =
                "\t\tlv2:index " + juce::String (firstPortIndex - 1) +
                " ;\n"
                "\t\tlv2:portProperty lv2:toggled , lv2:connectionOptional , pprop:notOnGUI ;\n";
            statement.replace (lastFixedPort + "\t] ;\n", lastFixedPort + parameterPorts + "\t] ;\n");
        });
}

void mendUiDescription (CheckedText& ui)
{
    // Not resizing is a feature the host may offer, not an interface the window has; the
    // options interface is one the window has, not a feature.
    ui.replace ("\t\topts:interface ,\n\t\tui:noUserResize ,\n\t\tui:resize ;",
                "\t\topts:interface ,\n\t\tui:resize ;");
    ui.replace ("\t\tui:noUserResize ,\n\t\topts:interface ,\n\t\topts:options ;",
                "\t\tui:noUserResize ,\n\t\topts:options ;");
}

void replacePresets (CheckedText& manifest, const juce::String& pluginUri, const std::vector<Preset>& presets)
{
    manifest.cutFrom ("<" + presetUri (pluginUri, 0) + ">");

    for (size_t index = 0; index < presets.size(); ++index)
        manifest.append ("<" + presetUri (pluginUri, (int) index) +
                         ">\n"
                         "\ta pset:Preset ;\n"
                         "\tlv2:appliesTo <" +
                         pluginUri +
                         "> ;\n"
                         "\trdfs:label " +
                         literal (presets[index].name) +
                         " ;\n"
                         "\trdfs:seeAlso <presets.ttl> .\n"
                         "\n");
}

juce::String presetStates (const juce::String& pluginUri, const std::vector<Preset>& presets,
                           const std::vector<ControlPort>& ports)
{
    // The framework's plug-in restores a state block kept as a text in its own base-64
    // form, under a property it does not describe itself.
    juce::String text;
    text << "@prefix atom:  <http://lv2plug.in/ns/ext/atom#> .\n"
            "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .\n"
            "@prefix rdf:   <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
            "@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
            "\n"
            "<"
         << stateProperty (pluginUri)
         << ">\n"
            "\ta rdf:Property ;\n"
            "\trdfs:label \"state\" ;\n"
            "\trdfs:comment \"The instrument's state block: the current program and every parameter's "
            "value.\" ;\n"
            "\trdfs:range atom:String .\n"
            "\n";

    // A host sets its ports from the preset's values, and shows them, as it would after a
    // user's moves; the state block gives the instrument the rest of the program.
    for (size_t index = 0; index < presets.size(); ++index)
    {
        text << "<" << presetUri (pluginUri, (int) index) << ">\n"
             << "\ta pset:Preset ;\n"
             << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
             << "\trdfs:label " << literal (presets[index].name) << " ;\n";

        juce::StringArray values;
        for (size_t port = 0; port < ports.size() && port < presets[index].portValues.size(); ++port)
            values.add ("[\n\t\tlv2:symbol " + literal (ports[port].parameterId) + " ;\n\t\tpset:value " +
                        number (presets[index].portValues[port]) + "\n\t]");
        if (!values.isEmpty())
            text << "\tlv2:port " << values.joinIntoString (" , ") << " ;\n";

        text << "\tstate:state [\n"
             << "\t\t<" << stateProperty (pluginUri) << "> "
             << literal (presets[index].state.toBase64Encoding()) << "\n\t] .\n\n";
    }

    return text;
}
} // namespace TurtleMends
