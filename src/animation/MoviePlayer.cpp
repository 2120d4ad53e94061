// The movie player (see MoviePlayer.h).
#include "animation/MoviePlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ByteStream.h"
#include "sound/MovieVoice.h"
#include "storage/DataFile.h"
#include "storage/LooseFiles.h"

namespace vek {
namespace {

// Sound queued ahead of the mix: more than the output ring holds at the
// largest StreamLength a game sets in practice, so the mix never runs dry
// between two frames.
constexpr size_t kQueueFrames = 88200;
constexpr size_t kChunkFrames = 4096;
// The window lies over everything the scene draws (the top priority itself
// is left out of a composition).
constexpr float kWindowPriority = 65534.0f;

// The host path of the movie `name` names, or empty. Only a file under the
// movie folder of the game's data folder is found: a drive, a URL scheme
// ("http:", "concat:"...), an absolute path or ".." never is; what is found
// is opened as a plain file whatever its name looks like.
std::string FindMovie(TDataFiles* files, const std::string& name) {
    if (!files || name.empty() || name.find(':') != std::string::npos || name.front() == '\\' || name.front() == '/')
        return {};
    std::string data = files->PackFolder();
    if (data.empty()) data = files->Loose().Find("GameData");
    if (data.empty()) return {};
    TLooseFiles root(data);
    const std::string folder = root.Find("movie");
    if (folder.empty()) return {};
    TLooseFiles movies(folder);
    return movies.FindFile(name);
}

}  // namespace

TVekMoviePlayer::TVekMoviePlayer(MovieDecoderFactory decoders, TMovieVoice* voice, std::function<bool()> enabled,
                                 TDataFiles* files)
    : decoders_(std::move(decoders)), voice_(voice), enabled_(std::move(enabled)), files_(files) {}

TVekMoviePlayer::~TVekMoviePlayer() { Close(); }

int32_t TVekMoviePlayer::Attenuation(int32_t volume) {
    const double ratio = std::clamp(volume, 0, 255) / 255.0;
    if (ratio < 0.0001) return -10000;
    return static_cast<int32_t>(std::clamp<long>(std::lround(1000.0 * std::log10(ratio)), -10000, 0));
}

void TVekMoviePlayer::Close() {
    if (voice_) {
        voice_->SetRunning(false);
        voice_->Flush();
    }
    decoder_.reset();
    mode_ = kStopped;
    visible_ = false;
    position_ = end_ = 0;
    soundInStep_ = true;
}

void TVekMoviePlayer::Reset() {
    Close();
    x_ = y_ = 0;
    w_ = h_ = 200;
    fileName_.clear();
    volume_ = 255;
}

bool TVekMoviePlayer::Load(const std::string& name, std::string* error) {
    Reset();
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!on()) return fail("movies are switched off");
    const std::string path = FindMovie(files_, name);
    if (path.empty()) return fail("no such movie in the movie folder");
    std::unique_ptr<IMovieDecoder> decoder = decoders_ ? decoders_() : nullptr;
    if (!decoder) return fail("this build plays no movies");
    std::string why;
    if (!decoder->Open(path, why)) {
        if (error) *error = why;
        return false;
    }
    decoder_ = std::move(decoder);
    fileName_ = name.substr(0, 127);
    const int64_t duration = decoder_->DurationUs();
    end_ = duration > 0 ? duration * 10 : 0;
    picture_.SetSize(decoder_->Width(), decoder_->Height());
    chunk_.assign(kChunkFrames * 2, 0);
    if (voice_) {
        voice_->Reserve(kQueueFrames);
        voice_->SetAttenuation(Attenuation(volume_));
    }
    // The window takes the video's own size and stays hidden, paused on the
    // first picture, until Play.
    SetPlace(x_, y_);
    SetSize(decoder_->Width(), decoder_->Height());
    ShowPicture();
    return true;
}

void TVekMoviePlayer::Halt(int32_t mode) {
    mode_ = mode;
    if (voice_) {
        voice_->SetRunning(false);
        voice_->Flush();
    }
    // The flushed sound was decoded ahead; it is decoded again from the
    // position when the movie runs on.
    soundInStep_ = false;
}

void TVekMoviePlayer::Play() {
    if (!on() || !decoder_) return;
    if (!soundInStep_) {
        decoder_->Seek(position_ / 10);
        soundInStep_ = true;
        ShowPicture();
    }
    mode_ = kPlaying;
    visible_ = true;
    if (voice_) voice_->SetRunning(true);
    FeedSound();
}

void TVekMoviePlayer::Pause() {
    if (on() && decoder_) Halt(kPaused);
}

void TVekMoviePlayer::Stop() {
    if (!on() || !decoder_) return;
    Halt(kStopped);
    visible_ = false;
}

void TVekMoviePlayer::SetPlace(int32_t x, int32_t y) {
    if (!on()) return;
    x_ = x;
    y_ = y;
    // Moving the window leaves the movie paused on its picture.
    if (decoder_) Halt(kPaused);
}

void TVekMoviePlayer::SetSize(int32_t w, int32_t h) {
    if (!on()) return;
    w_ = w;
    h_ = h;
    if (decoder_) Halt(kPaused);
}

void TVekMoviePlayer::SetVolume(int32_t volume) {
    if (!on()) return;
    volume_ = std::max(volume, 0);
    if (decoder_ && voice_) voice_->SetAttenuation(Attenuation(volume_));
}

void TVekMoviePlayer::Seek(int32_t ms) {
    if (!on() || !decoder_) return;
    int64_t units = std::max<int64_t>(int64_t{ms} * 10000, 0);
    if (end_ > 0) units = std::min(units, end_);
    position_ = units;
    if (voice_) voice_->Flush();
    decoder_->Seek(position_ / 10);
    soundInStep_ = true;
    ShowPicture();
    if (mode_ == kPlaying) FeedSound();
}

int32_t TVekMoviePlayer::PositionMs() const {
    return on() && decoder_ ? static_cast<int32_t>(std::min<int64_t>(position_ / 10000, INT32_MAX)) : 0;
}

int32_t TVekMoviePlayer::LengthMs() const {
    return on() && decoder_ ? static_cast<int32_t>(std::min<int64_t>(end_ / 10000, INT32_MAX)) : 0;
}

bool TVekMoviePlayer::Finished() const { return decoder_ && end_ > 0 && std::llabs(position_ - end_) < 16; }

int32_t TVekMoviePlayer::State() const {
    if (!on() || !decoder_ || Finished()) return kStopped;
    return mode_;
}

void TVekMoviePlayer::Update(uint32_t elapsedMs) {
    if (!decoder_ || mode_ != kPlaying || Finished()) return;
    position_ += int64_t{elapsedMs} * 10000;
    if (end_ > 0) position_ = std::min(position_, end_);
    ShowPicture();
    // A file that gives no length ends where its streams run out.
    const bool pictureDone = decoder_->Width() == 0 || decoder_->VideoEnded();
    const bool soundDone = !decoder_->HasAudio() || decoder_->AudioEnded();
    if (end_ == 0 && pictureDone && (decoder_->Width() > 0 || soundDone)) end_ = std::max<int64_t>(position_, 1);
    FeedSound();
}

void TVekMoviePlayer::ShowPicture() {
    if (!decoder_ || picture_.Width() == 0) return;
    if (decoder_->VideoAt(position_ / 10, picture_.ScanLine(0), static_cast<size_t>(picture_.Width()) * 4))
        picture_.Touch();
}

void TVekMoviePlayer::FeedSound() {
    if (!voice_ || !decoder_ || !decoder_->HasAudio() || mode_ != kPlaying) return;
    for (size_t room = voice_->Room(); room > 0 && !decoder_->AudioEnded(); room = voice_->Room()) {
        const size_t got = decoder_->ReadAudio(chunk_.data(), std::min(room, kChunkFrames));
        if (got == 0) break;
        voice_->Queue(chunk_.data(), got);
    }
}

TVekMoviePlayer::TDrawn TVekMoviePlayer::Inputs(const IDrawCommands& draw, int32_t width, int32_t height) const {
    return TDrawn{&draw, Visible(), picture_.Serial, picture_.Width(), picture_.Height(), x_, y_, w_, h_,
                  width, height};
}

bool TVekMoviePlayer::DrawsAsBefore(const IDrawCommands& draw, int32_t width, int32_t height) const {
    return drawn_.target && Inputs(draw, width, height) == drawn_;
}

void TVekMoviePlayer::Draw(IDrawCommands& draw, int32_t width, int32_t height) {
    drawn_ = Inputs(draw, width, height);
    if (!Visible() || picture_.Width() == 0 || w_ <= 0 || h_ <= 0) return;
    // Only the part of the window on the screen is drawn; the window may be
    // far larger than anything the compositor should be handed.
    const double x1 = std::max<double>(x_, 0), y1 = std::max<double>(y_, 0);
    const double x2 = std::min<double>(static_cast<double>(x_) + w_, width), y2 = std::min<double>(static_cast<double>(y_) + h_, height);
    if (x2 <= x1 || y2 <= y1) return;
    const double sx = static_cast<double>(picture_.Width()) / w_, sy = static_cast<double>(picture_.Height()) / h_;
    const auto u1 = static_cast<float>((x1 - x_) * sx), u2 = static_cast<float>((x2 - x_) * sx);
    const auto v1 = static_cast<float>((y1 - y_) * sy), v2 = static_cast<float>((y2 - y_) * sy);
    TQuad q;
    const float xs[4] = {static_cast<float>(x1), static_cast<float>(x2), static_cast<float>(x2), static_cast<float>(x1)};
    const float ys[4] = {static_cast<float>(y1), static_cast<float>(y1), static_cast<float>(y2), static_cast<float>(y2)};
    const float us[4] = {u1, u2, u2, u1};
    const float vs[4] = {v1, v1, v2, v2};
    for (int i = 0; i < 4; ++i) {
        q.X[i] = xs[i];
        q.Y[i] = ys[i];
        q.U[i] = us[i];
        q.V[i] = vs[i];
    }
    draw.AddQuad(q, &picture_, 1, 0xFFFFFF, 0, 255, kWindowPriority, 0);
}

TMovieState TVekMoviePlayer::SaveState() const {
    ByteWriter out;
    out.I32(x_);
    out.I32(y_);
    out.I32(w_);
    out.I32(h_);
    std::array<uint8_t, 128> name{};
    const size_t n = std::min<size_t>(fileName_.size(), 127);
    name[0] = static_cast<uint8_t>(n);
    std::memcpy(name.data() + 1, fileName_.data(), n);
    out.Bytes(name.data(), name.size());
    out.I32(State());
    out.I32(volume_);
    out.I32(PositionMs());
    TMovieState record{};
    std::memcpy(record.data(), out.Data().data(), record.size());
    return record;
}

void TVekMoviePlayer::LoadState(std::span<const uint8_t, kMovieStateSize> record) {
    ByteReader in(record);
    const int32_t x = in.I32(), y = in.I32(), w = in.I32(), h = in.I32();
    std::array<uint8_t, 128> name{};
    in.Bytes(name.data(), name.size());
    const int32_t state = in.I32();
    const int32_t volume = std::clamp(in.I32(), 0, 255);
    const int32_t position = std::max(in.I32(), 0);
    const std::string file(reinterpret_cast<const char*>(name.data()) + 1, std::min<size_t>(name[0], 127));

    Reset();
    if (!file.empty()) Load(file);
    SetPlace(x, y);
    SetSize(w, h);
    SetVolume(volume);
    Seek(position);
    if (state == kPlaying) Play();
    else if (state == kPaused) Pause();
    else Stop();
    x_ = x;
    y_ = y;
    w_ = w;
    h_ = h;
    fileName_ = file;
    volume_ = volume;
}

}  // namespace vek
