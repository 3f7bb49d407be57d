// The sound device's lifetime: whether or not a device could be opened, Close leaves SDL's
// audio subsystem shut down, and a second Open gives the same answer as the first.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/backend/Audio.h"

namespace {

struct DriverCase {
    const char* driver;  // SDL_AUDIODRIVER; null for SDL's own choice on this machine
    bool mustOpen;
};

TEST(AudioDevice, CloseShutsSdlAudioDownWhetherOrNotTheDeviceOpened) {
    const DriverCase cases[] = {
        {"dummy", true},   // always there
        {nullptr, false},  // a real device when the machine has one; none on most test machines
        {"no-such-driver", false},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.driver != nullptr ? c.driver : "default driver");
        if (c.driver != nullptr) {
            ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
        engine::Audio audio;
        const bool opened = audio.Open();
        if (c.mustOpen) {
            EXPECT_TRUE(opened);
        }
        EXPECT_EQ(audio.isOpen(), opened);
        EXPECT_EQ(engine::Audio::Current() == &audio, opened);
        EXPECT_EQ(audio.Open(), opened) << "a second Open answers like the first";
        audio.Close();
        EXPECT_FALSE(audio.isOpen());
        EXPECT_EQ(engine::Audio::Current(), nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem outlived Close";
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

// A device opened later (the game: after its first frame) is the current one at once but
// touched by nothing until it is opened: on its own thread from StartOpening, or on the spot
// when a sound is played first. Either way it ends as a plain Open would, and Close leaves
// nothing running.
TEST(AudioDevice, ADeviceOpenedLaterAnswersLikeOneOpenedAtOnce) {
    struct Case {
        const char* driver;
        bool opens;
        bool startFirst;  // StartOpening before anything else; else a sound is played first
    };
    const Case cases[] = {
        {"dummy", true, true},
        {"dummy", true, false},
        {"no-such-driver", false, true},
        {"no-such-driver", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + (c.startFirst ? ", started" : ", played first"));
        ::setenv("SDL_AUDIODRIVER", c.driver, 1);
        engine::Audio audio;
        audio.OpenLater();
        EXPECT_EQ(engine::Audio::Current(), &audio);
        EXPECT_FALSE(audio.openNow()) << "nothing is opened before it is asked for";
        if (c.startFirst) {
            audio.StartOpening();
        } else {
            EXPECT_EQ(audio.Play("no-such-sound.ogg", 1.0f, false), -1);
            EXPECT_EQ(audio.openNow(), c.opens) << "the sound waited for the device";
        }
        EXPECT_EQ(audio.isOpen(), c.opens);
        EXPECT_EQ(audio.openNow(), c.opens);
        audio.Close();
        EXPECT_FALSE(audio.isOpen());
        EXPECT_EQ(engine::Audio::Current(), nullptr);
        EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the audio subsystem outlived Close";
    }
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
