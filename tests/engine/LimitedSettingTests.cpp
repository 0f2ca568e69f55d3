#include "LimitedSetting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>

// A setting from outside: what is not a number is ignored and the earlier value stays;
// everything else lands within the setting's range.
TEST (LimitedSetting, IgnoresWhatIsNotFiniteAndLimitsTheRest)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        bool taken;
        float stored;
    } cases[] = {
        {0.5f, true, 0.5f},
        {0.2f, true, 0.2f},    // the low end
        {0.9f, true, 0.9f},    // the high end
        {-3.0f, true, 0.2f},   // below: the low end
        {1.0e30f, true, 0.9f}, // above: the high end
        {std::numeric_limits<float>::quiet_NaN(), false, 0.7f},
        {inf, false, 0.7f},
        {-inf, false, 0.7f},
        {std::numeric_limits<float>::denorm_min(), true, 0.2f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        float value = c.value;
        EXPECT_EQ (limitFinite (value, 0.2f, 0.9f), c.taken);
        if (c.taken)
        {
            EXPECT_EQ (value, c.stored);
        }

        std::atomic<float> setting{0.7f};
        storeLimited (setting, c.value, 0.2f, 0.9f);
        EXPECT_EQ (setting.load(), c.stored);
    }
}
