#include "HostedPlugin.h"
#include "ParameterPorts.h"
#include "common/RequiredTools.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <cstdlib>
#include <map>

// An LV2 host hears of a change the plug-in made (a MIDI controller, a program) from the
// plug-in's window, which writes the new value to the parameter's port as a user's move
// of a host control would: the host's controls, automation and session then follow. The
// window here is the plug-in's own, embedded in an X window of the test's that is never
// shown; the test plays the host's part, keeping the ports and telling the window what
// they hold.
namespace
{
struct Write
{
    uint32_t port;
    float value;
};

class WindowHost
{
public:
    explicit WindowHost (HostedPlugin& hostToUse) : host (hostToUse) {}

    ~WindowHost()
    {
        if (ui != nullptr)
            descriptor->cleanup (ui);
        if (parent != 0)
            XDestroyWindow (display, parent);
        if (display != nullptr)
            XCloseDisplay (display);
        XSetErrorHandler (previousErrorHandler);
    }

    // Opens the plug-in's window; false when it could not.
    bool open()
    {
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return false;

        // As a host's toolkit does, an X error of the window is not fatal (the framework's
        // window code, here beside a second copy of the framework, sets a property of
        // atom 0 on its window).
        previousErrorHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 600, 0, 0, 0);
        XSync (display, False);

        auto* uis = lilv_plugin_get_uis (host.plugin);
        const auto* first = uis != nullptr ? lilv_uis_get (uis, lilv_uis_begin (uis)) : nullptr;
        if (first == nullptr)
            return false;

        auto* binary = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_binary_uri (first)), nullptr);
        auto* bundle = lilv_file_uri_parse (lilv_node_as_uri (lilv_ui_get_bundle_uri (first)), nullptr);
        const std::string uiUri = lilv_node_as_uri (lilv_ui_get_uri (first));
        library = dlopen (binary, RTLD_NOW | RTLD_LOCAL);
        lilv_free (binary);
        lilv_uis_free (uis);

        using DescriptorFunction = const LV2UI_Descriptor* (*) (uint32_t);
        const auto getDescriptor =
            library != nullptr ? reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2ui_descriptor"))
                               : nullptr;
        descriptor = getDescriptor != nullptr ? getDescriptor (0) : nullptr;
        if (descriptor == nullptr || uiUri != descriptor->URI)
        {
            lilv_free (bundle);
            return false;
        }

        featureList = {{
            {LV2_URID__map, host.world.urids.getMap()},
            {LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle (host.instance->get())},
            {LV2_UI__parent, reinterpret_cast<void*> (parent)},
            {LV2_UI__idleInterface, nullptr},
        }};
        for (size_t index = 0; index < featureList.size(); ++index)
            features[index] = &featureList[index];
        features.back() = nullptr;

        LV2UI_Widget widget = nullptr;
        ui = descriptor->instantiate (descriptor, VELMORA_LV2_URI, bundle, writeFromWindow, this, &widget,
                                      features.data());
        lilv_free (bundle);
        idle = descriptor->extension_data != nullptr ? static_cast<const LV2UI_Idle_Interface*> (
                                                           descriptor->extension_data (LV2_UI__idleInterface))
                                                     : nullptr;
        return ui != nullptr && idle != nullptr;
    }

    // As a host does when it opens a window: every port's value.
    void tellEveryPort()
    {
        for (int index = 0; index < parameterCount; ++index)
            tellPort (parameterTable[index].id.toStdString());
    }

    void tellPort (const std::string& symbol)
    {
        const auto value = host.instance->getControl (symbol);
        descriptor->port_event (ui, portIndex (symbol), sizeof (float), 0, &value);
    }

    // The host's idle calls while its window is open; the ports take what the window
    // writes, as a host's controls do.
    std::vector<Write> idleAndTakeWrites()
    {
        writes.clear();
        for (int call = 0; call < 3; ++call)
            idle->idle (ui);

        for (const auto& write : writes)
        {
            const auto* port = lilv_plugin_get_port_by_index (host.plugin, write.port);
            host.instance->setControl (lilv_node_as_string (lilv_port_get_symbol (host.plugin, port)),
                                       write.value);
        }

        return writes;
    }

    uint32_t portIndex (const std::string& symbol) const
    {
        auto* node = lilv_new_string (host.world.get(), symbol.c_str());
        const auto* port = lilv_plugin_get_port_by_symbol (host.plugin, node);
        lilv_node_free (node);
        return lilv_port_get_index (host.plugin, port);
    }

private:
    static void writeFromWindow (LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol,
                                 const void* buffer)
    {
        auto& self = *static_cast<WindowHost*> (controller);
        EXPECT_EQ (protocol, 0u);
        EXPECT_EQ (size, sizeof (float));
        if (protocol == 0 && size == sizeof (float))
            self.writes.push_back ({port, *static_cast<const float*> (buffer)});
    }

    HostedPlugin& host;
    XErrorHandler previousErrorHandler = nullptr;
    Display* display = nullptr;
    Window parent = 0;
    void* library = nullptr; // stays loaded, as the plug-in's library does
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2UI_Handle ui = nullptr;
    std::array<LV2_Feature, 4> featureList{};
    std::array<const LV2_Feature*, 5> features{};
    std::vector<Write> writes;
};

std::map<std::string, float> bySymbol (const HostedPlugin& host, const std::vector<Write>& writes)
{
    std::map<std::string, float> result;
    for (const auto& write : writes)
        result[lilv_node_as_string (lilv_port_get_symbol (
            host.plugin, lilv_plugin_get_port_by_index (host.plugin, write.port)))] = write.value;
    return result;
}

// Every parameter's value as the plug-in holds it, as its port would hold it.
std::map<std::string, float> heldPortValues (Lv2TestHost::Instance& instance)
{
    instance.run (HostedPlugin::blockSize, {});
    EXPECT_TRUE (instance.reportedValues().empty());
    std::map<std::string, float> values;
    for (const auto& [index, value] : heldValues (instance))
        values[parameterTable[index].id.toStdString()] =
            ParameterPorts::portValue (index, normaliseParameterValue (parameterTable[index].id, value));
    return values;
}
} // namespace

TEST (Lv2WindowPorts, TheWindowWritesThePlugInsOwnChangesToTheHostsPorts)
{
    VELMORA_REQUIRE_TOOL (std::getenv ("DISPLAY") != nullptr, "an X display");

    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    auto& instance = *host.instance;
    instance.run (HostedPlugin::blockSize, {});

    WindowHost window (host);
    ASSERT_TRUE (window.open());
    window.tellEveryPort();

    // The host's ports already hold what sounds: nothing to write.
    EXPECT_TRUE (window.idleAndTakeWrites().empty());

    // The instrument's own controllers: the amplifier on, to BASS, the delay to its
    // shortest. The window writes exactly those three, and the host's ports then hold
    // what the plug-in plays.
    instance.run (HostedPlugin::blockSize, {{0, {0xB0, 84, 127}}, {0, {0xB0, 85, 127}}, {0, {0xB0, 20, 0}}});
    const auto afterControllers = bySymbol (host, window.idleAndTakeWrites());
    const std::map<std::string, float> expected = {
        {"btn_AmpSwitch", 1.0f}, {"cmb_AmpType", 4.0f}, {"sld_DelayTime", 1.0f}};
    EXPECT_EQ (afterControllers, expected);

    auto held = heldPortValues (instance);
    for (int index = 0; index < parameterCount; ++index)
    {
        const auto symbol = parameterTable[index].id.toStdString();
        EXPECT_EQ (instance.getControl (symbol), held.at (symbol)) << symbol;
    }

    // Written once: the ports moving to the window's values change nothing, and nothing
    // goes back.
    EXPECT_TRUE (window.idleAndTakeWrites().empty());
    EXPECT_EQ (heldPortValues (instance), held);

    // A program chosen by MIDI: the host's ports follow every value it changed.
    instance.run (HostedPlugin::blockSize, {{0, {0xC0, 3}}});
    EXPECT_FALSE (window.idleAndTakeWrites().empty());
    held = heldPortValues (instance);
    for (int index = 0; index < parameterCount; ++index)
    {
        const auto symbol = parameterTable[index].id.toStdString();
        EXPECT_EQ (instance.getControl (symbol), held.at (symbol)) << symbol;
    }

    // The host's own move reaches the plug-in and is not written back.
    instance.setControl ("sld_ReverbLevel", 62.5f);
    window.tellPort ("sld_ReverbLevel");
    instance.run (HostedPlugin::blockSize, {});
    EXPECT_TRUE (window.idleAndTakeWrites().empty());
    EXPECT_FLOAT_EQ (heldPortValues (instance).at ("sld_ReverbLevel"), 62.5f);
}
