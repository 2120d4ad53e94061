// TVekMoviePlayer: the engine's one movie player, shared by both script
// threads (the `show` object). It plays a video file of the game's movie
// folder in a window laid over the game screen: the picture is decoded at
// the video's own size and drawn over everything else, scaled to the
// window; the sound plays through its own voice of the mix.
//
// The player owns the clock. Its position (in 100 ns units) moves only by
// the engine's elapsed time while it runs, and the decoder is asked for the
// picture at that position, so a headless run shows the same frames at the
// same engine frames every time.
//
// Every operation does nothing and every query gives 0 while movies are
// switched off (the MovieDecoder setting 0). Without an open movie the
// place, size and volume are still stored, and read back.
//
// Main thread only; the sound voice it feeds is the mix's (sound/MovieVoice).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/ARGB8888Lib.h"
#include "graphics/VekGraphicLib.h"
#include "platform/MovieDecoder.h"

namespace vek {

class TDataFiles;

class TMovieVoice;

inline constexpr size_t kMovieStateSize = 156;
using TMovieState = std::array<uint8_t, kMovieStateSize>;

class TVekMoviePlayer final : public IScreenOverlay {
public:
    // State values of the record and of State().
    enum : int32_t { kStopped = 0, kPaused = 1, kPlaying = 2 };

    // `decoders` makes a decoder for each load (none: every load fails);
    // `voice` is the mix's movie voice (none: silent); `enabled` tells
    // whether movies are on (none: always); `files` is the game's data,
    // whose pack folder holds the movie folder (none: no movie is found).
    TVekMoviePlayer(MovieDecoderFactory decoders, TMovieVoice* voice, std::function<bool()> enabled = {},
                    TDataFiles* files = nullptr);
    ~TVekMoviePlayer() override;

    // The record to its reset values; the movie is closed.
    void Reset();
    // Opens "movie\" + name of the game's data folder. False when movies are
    // off, the name leaves the folder, the file is not there or does not
    // play; `error` then says why. A loaded movie is paused on its first
    // picture, hidden until Play.
    bool Load(const std::string& name, std::string* error = nullptr);
    void Play();
    void Pause();
    void Stop();
    void SetPlace(int32_t x, int32_t y);
    void SetSize(int32_t w, int32_t h);
    void SetVolume(int32_t volume);
    void Seek(int32_t ms);

    int32_t X() const { return on() ? x_ : 0; }
    int32_t Y() const { return on() ? y_ : 0; }
    int32_t W() const { return on() ? w_ : 0; }
    int32_t H() const { return on() ? h_ : 0; }
    int32_t Volume() const { return on() ? volume_ : 0; }
    std::string FileName() const { return on() ? fileName_ : std::string(); }
    int32_t PositionMs() const;
    int32_t LengthMs() const;
    bool Finished() const;
    int32_t State() const;
    bool Open() const { return decoder_ != nullptr; }
    bool Visible() const { return decoder_ && visible_; }

    // Advances a running movie by `elapsedMs` of engine time, shows the
    // picture of the new position and queues its sound ahead.
    void Update(uint32_t elapsedMs);
    // The window, clipped to the screen, as the frame's last command.
    void Draw(IDrawCommands& draw, int32_t width, int32_t height) override;
    bool DrawsAsBefore(const IDrawCommands& draw, int32_t width, int32_t height) const override;
    const TARGB8888& Picture() const { return picture_; }

    // The 156-byte record with the state and position of now.
    TMovieState SaveState() const;
    // Resets, then loads the record's movie and brings it to the record's
    // place, size, volume, position and state. Values out of range are
    // brought into it, an unknown state reads as stopped.
    void LoadState(std::span<const uint8_t, kMovieStateSize> record);
    // The volume as the mix takes it: hundredths of a decibel, -10000..0.
    static int32_t Attenuation(int32_t volume);

private:
    bool on() const { return !enabled_ || enabled_(); }
    void Close();
    void ShowPicture();
    void FeedSound();
    void Halt(int32_t mode);

    MovieDecoderFactory decoders_;
    TMovieVoice* voice_;
    std::function<bool()> enabled_;
    TDataFiles* files_;

    // The record.
    int32_t x_ = 0, y_ = 0, w_ = 200, h_ = 200;
    std::string fileName_;
    int32_t volume_ = 255;

    std::unique_ptr<IMovieDecoder> decoder_;
    int32_t mode_ = kStopped;
    bool visible_ = false;
    int64_t position_ = 0;  // 100 ns units
    int64_t end_ = 0;       // 0: not known yet
    bool soundInStep_ = true;  // the sound decoder stands at position_
    TARGB8888 picture_;
    std::vector<int16_t> chunk_;  // one read of sound, sized at load

    // What Draw last drew from, and where.
    struct TDrawn {
        const IDrawCommands* target = nullptr;
        bool visible = false;
        uint32_t serial = 0;
        int32_t pictureWidth = 0, pictureHeight = 0, x = 0, y = 0, w = 0, h = 0, width = 0, height = 0;
        bool operator==(const TDrawn&) const = default;
    };
    TDrawn Inputs(const IDrawCommands& draw, int32_t width, int32_t height) const;
    TDrawn drawn_;
};

}  // namespace vek
