// The sky's clock: the time of day follows the clock, read every few seconds of scene time, and
// new faces are asked for only when the sun has moved by a texel (and at least a minute).
#include <gtest/gtest.h>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include "SceneTestSupport.h"
#include "scene/CSkyClockAnimator.h"
#include "scene/CVostrelSkyBox.h"

using vostrel::scene::CSkyClockAnimator;
using vostrel::scene::CVostrelSkyBox;
using scenetest::SNullDevice;

TEST(SkyClockAnimator, StepIsATexelOfSunMovementAndAtLeastAMinute)
{
    // 90 degrees per face at 15 degrees per hour: 6 / size hours per texel.
    EXPECT_FLOAT_EQ(CSkyClockAnimator::stepHours(64), 6.0f / 64);
    EXPECT_FLOAT_EQ(CSkyClockAnimator::stepHours(256), 6.0f / 256);
    EXPECT_FLOAT_EQ(CSkyClockAnimator::stepHours(512), 1.0f / 60); // 0.7 min: a minute
    EXPECT_FLOAT_EQ(CSkyClockAnimator::stepHours(1024), 1.0f / 60);
}

TEST(SkyClockAnimator, FollowsTheClockOnlyWhenTheSkyVisiblyChanges)
{
    SNullDevice null;
    ASSERT_NE(null.device, nullptr);
    // 64-pixel faces: a step is 6/64 h = 5.6 minutes.
    auto* sky = new CVostrelSkyBox(null.scene()->getRootSceneNode(), null.scene(), -1, 12, 45, 0, 64);
    sky->drop();
    float now = 12;
    auto* animator = new CSkyClockAnimator([&now] { return now; });
    sky->addAnimator(animator);
    animator->drop();
    const irr::u32 interval = CSkyClockAnimator::CheckIntervalMs;

    struct Step
    {
        const char* what;
        float clock;
        irr::u32 timeMs;
        float shown;
    };
    const std::vector<Step> steps = {
        {"first animation reads the clock at once", 18.0f, 1000, 18.0f},
        {"a moved clock waits for the check interval", 19.0f, 1000 + interval - 1, 18.0f},
        {"checked after the interval", 19.0f, 1000 + interval, 19.0f},
        {"less than a texel: the faces stay", 19.05f, 1000 + 2 * interval, 19.0f},
        {"a texel: new faces", 19.1f, 1000 + 3 * interval, 19.1f},
        {"late evening", 23.96f, 1000 + 4 * interval, 23.96f},
        {"midnight is 2.4 minutes later on the 24-hour circle: the faces stay", 0.0f, 1000 + 5 * interval, 23.96f},
        {"past the step after midnight", 0.2f, 1000 + 6 * interval, 0.2f},
    };
    for (size_t i = 0; i < steps.size(); ++i)
    {
        SCOPED_TRACE(steps[i].what);
        now = steps[i].clock;
        sky->OnAnimate(steps[i].timeMs);
        EXPECT_FLOAT_EQ(sky->getTimeOfDay(), steps[i].shown);
    }
    sky->waitForUpdate();
}

TEST(SkyClockAnimator, LocalClockFollowsTzAndEverySkyOfTheSceneGetsOne)
{
    SNullDevice null;
    ASSERT_NE(null.device, nullptr);
    irr::scene::ISceneNode* root = null.scene()->getRootSceneNode();
    auto* first = new CVostrelSkyBox(root, null.scene(), -1, 12, 45, 0, 64);
    first->drop();
    irr::scene::ISceneNode* empty = null.scene()->addEmptySceneNode(root);
    auto* second = new CVostrelSkyBox(empty, null.scene(), -1, 12, 45, 0, 64);
    second->drop();

    // A zone whose local time is six hours ahead of UTC, then one whose time is UTC.
    const char* oldZone = std::getenv("TZ");
    const std::string saved = oldZone != nullptr ? oldZone : "";
    const std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    const float utcHours = utc.tm_hour + utc.tm_min / 60.0f + utc.tm_sec / 3600.0f;
    setenv("TZ", "AHEAD-06", 1);
    tzset();
    float ahead = CSkyClockAnimator::localHours() - utcHours;
    if (ahead < 0)
        ahead += 24;
    EXPECT_NEAR(ahead, 6.0f, 0.02f);

    EXPECT_EQ(CSkyClockAnimator::followLocalClock(root), 2);
    const float local = CSkyClockAnimator::localHours();
    EXPECT_NEAR(first->getTimeOfDay(), local, 0.02f) << "set when attached, before the first frame";
    EXPECT_NEAR(second->getTimeOfDay(), local, 0.02f);
    EXPECT_EQ(first->getAnimators().size(), 1u);
    EXPECT_EQ(empty->getAnimators().size(), 0u) << "other nodes are left alone";

    if (oldZone != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    first->waitForUpdate();
    second->waitForUpdate();
}

// A still screen's loop sleeps until the clock reaches the sky's next visible step (and a tick of
// the clock more; at most the still interval), then reads it whatever the drawn frames' interval.
TEST(SkyClockAnimator, TellsWhenTheSkyWouldChangeNextAndFollowsWhenAsked)
{
    SNullDevice null;
    ASSERT_NE(null.device, nullptr);
    // 256-pixel faces: a step is 6/256 h = 84.375 s.
    auto* sky = new CVostrelSkyBox(null.scene()->getRootSceneNode(), null.scene(), -1, 12, 45, 0, 256);
    sky->drop();
    float now = 12;
    auto* animator = new CSkyClockAnimator([&now] { return now; });
    sky->addAnimator(animator);
    animator->drop();
    const float step = CSkyClockAnimator::stepHours(256);
    struct Case
    {
        const char* what;
        float sky;
        float clock;
        irr::u32 until;
    };
    const std::vector<Case> cases = {
        {"just moved: a whole step, capped by the still interval", 12.0f, 12.0f,
         CSkyClockAnimator::StillCheckIntervalMs},
        {"ten seconds of a step left", 12.0f, 12.0f + step - 10.0f / 3600, 11000},
        {"a step: now", 12.0f, 12.0f + step, 0},
        {"across midnight: 36 s apart, 48.4 s left", 23.99f, 0.0f, 49375},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sky->setTimeOfDay(c.sky);
        now = c.clock;
        const irr::u32 until = animator->untilVisibleChange(sky);
        EXPECT_NEAR(static_cast<double>(until), static_cast<double>(c.until), 20.0);
    }
    // follow reads the clock at once, where animateNode waits for its interval.
    sky->setTimeOfDay(12.0f);
    now = 12.0f;
    sky->OnAnimate(5000);
    now = 13.0f;
    sky->OnAnimate(5001);
    EXPECT_FLOAT_EQ(sky->getTimeOfDay(), 12.0f);
    animator->follow(sky, 5002);
    EXPECT_FLOAT_EQ(sky->getTimeOfDay(), 13.0f);
    EXPECT_EQ(animator->untilVisibleChange(nullptr), 0u);
    sky->waitForUpdate();
}
