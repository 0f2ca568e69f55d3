#include "HostedPlugin.h"
#include "common/HostileInput.h"

#include <lv2/atom/atom.h>

#include <climits>
#include <cstring>
#include <set>

// States as a host hands them back through LV2's state interface, from its own sessions
// and from damaged or crafted ones. The framework's client keeps the instrument's block
// as a text of its own: the block's byte count, a dot and the block in its base-64
// alphabet. Neither that text nor the block inside may crash the host (most telling in
// the AddressSanitizer build), and what the instrument refuses changes nothing and is
// answered with an error.
namespace
{
using Lv2TestHost::StateProperty;

const std::string stateKey = std::string (VELMORA_LV2_URI) + ":StateString";
const std::string programKey = std::string (VELMORA_LV2_URI) + ":Program";

// The text as the client stores it, with its closing zero.
std::string stateText (const std::string& block)
{
    const juce::MemoryBlock data (block.data(), block.size());
    return data.toBase64Encoding().toStdString() + std::string (1, '\0');
}

StateProperty textProperty (const std::string& text)
{
    return {stateKey, LV2_ATOM__String, text};
}

StateProperty programProperty (const std::string& bytes, const char* type = LV2_ATOM__Int)
{
    return {programKey, type, bytes};
}

std::string int32Bytes (int32_t value)
{
    std::string bytes (sizeof value, '\0');
    std::memcpy (bytes.data(), &value, sizeof value);
    return bytes;
}

// The state text the instance stores now; empty when it stores none.
std::string savedText (Lv2TestHost::Instance& instance)
{
    for (const auto& property : instance.storeProperties())
        if (property.key == stateKey)
            return property.value;
    return {};
}

// The blocks of the hostile set that are the instrument's own, with numbers it does not
// take: restored, the values stay as they were.
const std::set<std::string> instrumentsOwnBlocks = {
    "number with a ten-digit exponent",
    "numbers that are not finite",
    "infinite numbers",
};
} // namespace

// The hostile blocks that the VST3 client is handed, here inside the LV2 client's text:
// none changes the state, and each that is not the instrument's is refused as such.
TEST (Lv2HostileState, HostileBlocksLeaveTheStateAsItWas)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {});

    const auto before = savedText (*host.instance);
    ASSERT_FALSE (before.empty());

    for (const auto& block : HostileInput::stateBlocks (0))
    {
        SCOPED_TRACE (block.what);
        const auto expected =
            instrumentsOwnBlocks.count (block.what) != 0 ? LV2_STATE_SUCCESS : LV2_STATE_ERR_UNKNOWN;

        EXPECT_EQ (host.instance->restoreProperties ({textProperty (stateText (block.bytes))}), expected);
        host.instance->run (HostedPlugin::blockSize, {});
        EXPECT_EQ (savedText (*host.instance), before);
    }

    // A block of the instrument's that changes a value is taken, and so is the state it
    // replaced.
    const auto louder = HostileInput::stateBlock (HostileInput::stateWithValues ("0.75", 0));
    EXPECT_EQ (host.instance->restoreProperties ({textProperty (stateText (louder))}), LV2_STATE_SUCCESS);
    EXPECT_NE (savedText (*host.instance), before);
    EXPECT_EQ (host.instance->restoreProperties ({textProperty (before)}), LV2_STATE_SUCCESS);
    EXPECT_EQ (savedText (*host.instance), before);
}

// Every field of the client's state is checked before anything is allocated or decoded:
// a count the text cannot hold (the framework allocated -5 or 2^64 - 1 bytes and took
// the host down), a text cut short or padded, characters outside the alphabet, types and
// sizes other than those the client writes, and program numbers it does not offer.
TEST (Lv2HostileState, FieldsTheClientNeverWritesAreRefusedBeforeAnythingIsRead)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {});

    const auto before = savedText (*host.instance);
    ASSERT_GT (before.size(), 10u);
    ASSERT_EQ (before.back(), '\0');

    const auto dot = before.find ('.');
    ASSERT_NE (dot, std::string::npos);
    const auto count = std::stoull (before.substr (0, dot));
    const auto characters = before.substr (dot + 1, before.size() - dot - 2);
    ASSERT_EQ (characters.size(), (count * 8 + 5) / 6);

    const auto withCount = [&] (const std::string& text)
    { return text + "." + characters + std::string (1, '\0'); };
    auto cutShort = before;
    cutShort.erase (cutShort.size() - 2, 1);
    auto padded = before;
    padded.insert (padded.size() - 1, "A");
    auto slash = before;
    slash[dot + 5] = '/';
    auto equalsSign = before;
    equalsSign[before.size() - 2] = '=';
    auto zeroInside = before;
    zeroInside[dot + 5] = '\0';
    auto noDot = before;
    noDot[dot] = 'A';

    struct Case
    {
        const char* what;
        std::vector<StateProperty> properties;
        LV2_State_Status answer;
    };

    const std::vector<Case> cases = {
        {"count -5", {textProperty (withCount ("-5"))}, LV2_STATE_ERR_UNKNOWN},
        {"count 2^64 - 1", {textProperty (withCount ("18446744073709551615"))}, LV2_STATE_ERR_UNKNOWN},
        {"count 2^64 + the block",
         {textProperty (withCount ("1844674407370955161" + std::to_string (count)))},
         LV2_STATE_ERR_UNKNOWN},
        {"count 2^31", {textProperty (withCount ("2147483648"))}, LV2_STATE_ERR_UNKNOWN},
        {"count with a sign",
         {textProperty (withCount ("+" + std::to_string (count)))},
         LV2_STATE_ERR_UNKNOWN},
        {"count one more", {textProperty (withCount (std::to_string (count + 1)))}, LV2_STATE_ERR_UNKNOWN},
        {"count one less", {textProperty (withCount (std::to_string (count - 1)))}, LV2_STATE_ERR_UNKNOWN},
        {"no count", {textProperty (withCount (""))}, LV2_STATE_ERR_UNKNOWN},
        {"no dot", {textProperty (noDot)}, LV2_STATE_ERR_UNKNOWN},
        {"one character short", {textProperty (cutShort)}, LV2_STATE_ERR_UNKNOWN},
        {"one character more", {textProperty (padded)}, LV2_STATE_ERR_UNKNOWN},
        {"a character of another alphabet", {textProperty (slash)}, LV2_STATE_ERR_UNKNOWN},
        {"padding of another alphabet", {textProperty (equalsSign)}, LV2_STATE_ERR_UNKNOWN},
        {"a zero inside", {textProperty (zeroInside)}, LV2_STATE_ERR_UNKNOWN},
        {"an empty block", {textProperty (std::string ("0.", 3))}, LV2_STATE_ERR_UNKNOWN},
        {"nothing at all", {textProperty ("")}, LV2_STATE_ERR_UNKNOWN},
        {"the text as a number", {{stateKey, LV2_ATOM__Int, before}}, LV2_STATE_ERR_BAD_TYPE},
        {"the text as a path", {{stateKey, LV2_ATOM__Path, before}}, LV2_STATE_ERR_BAD_TYPE},
        {"no property", {}, LV2_STATE_ERR_NO_PROPERTY},
        {"program -1", {programProperty (int32Bytes (-1))}, LV2_STATE_ERR_UNKNOWN},
        {"program 1", {programProperty (int32Bytes (1))}, LV2_STATE_ERR_UNKNOWN},
        {"program 2^31 - 1", {programProperty (int32Bytes (INT_MAX))}, LV2_STATE_ERR_UNKNOWN},
        {"program as text", {programProperty ("0", LV2_ATOM__String)}, LV2_STATE_ERR_BAD_TYPE},
        {"program of 8 bytes", {programProperty (std::string (8, '\0'))}, LV2_STATE_ERR_BAD_TYPE},
        {"program of 2 bytes", {programProperty (std::string (2, '\0'))}, LV2_STATE_ERR_BAD_TYPE},
        {"program -1 beside a good text",
         {programProperty (int32Bytes (-1)), textProperty (before)},
         LV2_STATE_ERR_UNKNOWN},
    };

    for (const auto& hostile : cases)
    {
        SCOPED_TRACE (hostile.what);
        EXPECT_EQ (host.instance->restoreProperties (hostile.properties), hostile.answer);
        host.instance->run (HostedPlugin::blockSize, {});
        EXPECT_EQ (savedText (*host.instance), before);
    }

    // What the client writes is taken: its text, with or without the closing zero, and
    // the one program a host is offered.
    EXPECT_EQ (host.instance->restoreProperties ({textProperty (before)}), LV2_STATE_SUCCESS);
    EXPECT_EQ (host.instance->restoreProperties ({textProperty (before.substr (0, before.size() - 1))}),
               LV2_STATE_SUCCESS);
    EXPECT_EQ (savedText (*host.instance), before);
    EXPECT_EQ (host.instance->restoreProperties ({programProperty (int32Bytes (0))}), LV2_STATE_SUCCESS);
}

namespace
{
struct StateDeleter
{
    void operator() (LilvState* state) const { lilv_state_free (state); }
};
} // namespace

// A session file as lilv reads it for a host, with a count that took the host down.
TEST (Lv2HostileState, ASessionWithAHostileCountRestoresNothing)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {});
    const auto before = savedText (*host.instance);
    const auto characters = before.substr (before.find ('.') + 1, before.size() - before.find ('.') - 2);

    for (const std::string count : {"-5", "18446744073709551615"})
    {
        SCOPED_TRACE (count);
        const auto session = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                             "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                             "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                             "<urn:velmora-test:session> a pset:Preset ;\n"
                             "    lv2:appliesTo <" VELMORA_LV2_URI "> ;\n"
                             "    state:state [ <" +
                             stateKey + "> \"" + count + "." + characters + "\" ] .\n";

        const std::unique_ptr<LilvState, StateDeleter> state (
            lilv_state_new_from_string (host.world.get(), host.world.urids.getMap(), session.c_str()));
        ASSERT_NE (state, nullptr);

        host.instance->restoreState (*state);
        host.instance->run (HostedPlugin::blockSize, {});
        EXPECT_EQ (savedText (*host.instance), before);
    }
}
