#include "TurtleMends.h"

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

void CheckedText::editStatement (const juce::String& subject, const std::function<void (CheckedText&)>& edit)
{
    auto start = text.startsWith (subject + "\n") ? 0 : text.indexOf ("\n" + subject + "\n");
    if (start > 0)
        ++start; // past the line end before it

    const auto end = start >= 0 ? text.indexOf (start, " .\n") : -1;

    if (end < 0)
    {
        errors.add (fileName + ": no statement about " + subject);
        return;
    }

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

void mendPluginDescription (CheckedText& dsp, const juce::String& pluginUri,
                            const std::vector<ValueNames>& valueNames)
{
    for (const auto& parameter : valueNames)
    {
        dsp.editStatement ("plug:" + parameter.parameterId,
                           [&] (CheckedText& statement)
                           {
                               // A parameter is no port: a host learns it is a choice
                               // or a switch from its scale points.
                               statement.replace (parameter.isSwitch
                                                      ? "\tlv2:portProperty lv2:enumeration , lv2:toggled ;\n"
                                                      : "\tlv2:portProperty lv2:enumeration ;\n",
                                                  {});

                               // The framework labels them with numbers and gives their
                               // values from 0 to 1, while a host sets and hears this
                               // parameter in its own range (0 to its last value).
                               statement.expect ("\t\trdf:value ", parameter.names.size());
                               statement.cutFrom ("\tlv2:scalePoint [");
                               juce::StringArray points;
                               for (int value = 0; value < parameter.names.size(); ++value)
                                   points.add ("[\n\t\trdfs:label " + literal (parameter.names[value]) +
                                               " ;\n\t\trdf:value " + juce::String (value) + " ;\n\t]");
                               statement.append ("\tlv2:scalePoint " + points.joinIntoString (", "));
                           });
    }

    dsp.editStatement ("<" + pluginUri + ">",
                       [] (CheckedText& statement)
                       {
                           // The maker data (name, homepage, release) are a project's.
                           statement.replace (
                               "\ta lv2:InstrumentPlugin ;\n",
                               "\ta lv2:InstrumentPlugin , doap:Project ;\n"
                               "\tdoap:license <https://spdx.org/licenses/GPL-3.0-or-later> ;\n");
                           // The maker gives no e-mail address; an empty one is no address.
                           statement.replace ("\t\tfoaf:mbox <> ;\n", {});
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

juce::String presetStates (const juce::String& pluginUri, const std::vector<Preset>& presets)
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

    for (size_t index = 0; index < presets.size(); ++index)
        text << "<" << presetUri (pluginUri, (int) index) << ">\n"
             << "\ta pset:Preset ;\n"
             << "\tlv2:appliesTo <" << pluginUri << "> ;\n"
             << "\trdfs:label " << literal (presets[index].name) << " ;\n"
             << "\tstate:state [\n"
             << "\t\t<" << stateProperty (pluginUri) << "> "
             << literal (presets[index].state.toBase64Encoding()) << "\n\t] .\n\n";

    return text;
}
} // namespace TurtleMends
