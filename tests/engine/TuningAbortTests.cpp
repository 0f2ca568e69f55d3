#include "ClaviEngine.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

// The retune thread must be able to give up a tuning search when the instrument is torn
// down or re-prepared, without leaving a half-computed cache behind.
TEST (TuningAbort, RaisedFlagAbandonsTheSearchAndWritesNoCache)
{
    const engine_test::TemporaryFolder folder;
    const auto cache = folder.path / "ClaviTuning.bin";

    const std::atomic<bool> abort{true};
    const ClaviEngine abandoned (44100.0f, 430.0f, cache, &abort);
    EXPECT_TRUE (abandoned.tuningAborted);
    EXPECT_FALSE (abandoned.tuningLoadedFromFile);
    EXPECT_FALSE (std::filesystem::exists (cache));

    const std::atomic<bool> carryOn{false};
    const ClaviEngine finished (44100.0f, 430.0f, cache, &carryOn);
    EXPECT_FALSE (finished.tuningAborted);
    EXPECT_TRUE (std::filesystem::exists (cache));
}
