#pragma once
// Playback of a wave file, looping until stopped (the profile sound). A platform without a
// usable player plays nothing; callers never depend on hearing it.
#include <memory>
#include <string>

namespace platform {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts the file, repeating it until Stop; replaces what plays. False when nothing plays.
    virtual bool PlayLooping(const std::string& path) = 0;
    virtual void Stop() = 0;
    virtual bool Playing() const = 0;
};

// The player of this platform.
std::unique_ptr<SoundPlayer> CreateSoundPlayer();

}  // namespace platform
