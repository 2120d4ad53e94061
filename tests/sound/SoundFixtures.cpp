// Sound fixtures (see SoundFixtures.h).
#include "SoundFixtures.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>

#include "base/ByteStream.h"
#include "sound/OggWuvorbisLib.h"

namespace vek::test {

// The samples are always written as two bytes each, and the data size is counted that way; `bits`
// and `formatTag` change only the header fields, so a header can claim a format that the bytes do
// not have.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate,
                             const std::vector<uint8_t>& extraChunks, int bits, int formatTag) {
    ByteWriter w;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    w.Bytes("RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header and body
    // (8 + 16 = 24), the extra chunks, the data chunk header (8) and the samples; three mono
    // samples with no extras give 4 + 24 + 0 + 8 + 6 = 42.
    w.U32(static_cast<uint32_t>(4 + 24 + extraChunks.size() + 8 + dataBytes));
    w.Bytes("WAVEfmt ");
    w.U32(16);
    w.U16(static_cast<uint16_t>(formatTag));
    w.U16(static_cast<uint16_t>(channels));
    w.U32(static_cast<uint32_t>(rate));
    // Byte rate and block align follow from the fields given: 22,050 Hz mono at 16 bits gives
    // 44,100 bytes per second and 2 bytes per frame.
    w.U32(static_cast<uint32_t>(rate * channels * bits / 8));
    w.U16(static_cast<uint16_t>(channels * bits / 8));
    w.U16(static_cast<uint16_t>(bits));
    // Extra chunks are copied byte for byte, so any pad bytes they need must already be in them.
    w.Bytes(extraChunks.data(), extraChunks.size());
    w.Bytes("data");
    w.U32(dataBytes);
    for (int16_t s : samples) w.I16(s);
    return w.Take();
}

// Returns an empty vector when libvorbisenc refuses the channel count or rate; otherwise it
// returns every page in order, headers first.
std::vector<uint8_t> MakeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                             const std::vector<std::string>& comments) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const std::string& c : comments) vorbis_comment_add(&vc, c.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    auto put = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    while (ogg_stream_flush(&os, &og) != 0) put(og);
    // Any trailing samples that do not fill a whole frame are never encoded; `at` counts the
    // frames handed to the encoder so far.
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        // Up to 1024 frames go in per pass; once all are in, n is 0 and writing zero frames tells
        // the encoder the input has ended, so it emits its last blocks and an end-of-stream
        // packet.
        const size_t n = std::min<size_t>(1024, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        // Each finished block is analysed and passed through the bitrate manager, and every packet
        // it yields goes into the stream; each page that fills is appended and checked for the
        // end-of-stream flag.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) {
                    put(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // After the end of input, whatever is left in a partial page is flushed; eos is then set
        // anyway, so the loop ends even if no flushed page carried the flag.
        if (n == 0) {
            while (ogg_stream_flush(&os, &og) != 0) {
                put(og);
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Each sample steps a linear congruential generator once, so a given seed always yields the same
// samples; the top 16 bits of x become noise in [-1, 1).
std::vector<int16_t> Signal(size_t frames, int channels, int amplitude, uint32_t seed) {
    std::vector<int16_t> s(frames * static_cast<size_t>(channels));
    uint32_t x = seed;
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            x = x * 1664525u + 1013904223u;
            const double t = static_cast<double>(i);
            // The weights 0.6 + 0.3 + 0.1 add up to 1, so |v| stays at most 1 and each sample at
            // most `amplitude`; the first sine's rate rises by 0.01 per channel, so the channels
            // differ.
            const double v = 0.6 * std::sin(t * (0.031 + 0.01 * c)) + 0.3 * std::sin(t * 0.0071) +
                             0.1 * (static_cast<double>(x >> 16) / 32768.0 - 1.0);
            s[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(v * amplitude);
        }
    }
    return s;
}

std::vector<int16_t> DecodeReference(const std::vector<uint8_t>& ogg, int64_t startSample, int64_t frames) {
    TVorbisFile f;
    std::vector<int16_t> out;
    if (!f.Open(ogg)) return out;
    if (startSample) f.PcmSeek(startSample);
    // The limit is counted in samples: 100 frames of stereo gives 200; a negative frame count
    // leaves it unbounded, so decoding runs until Read returns 0 or less.
    const auto limit = frames < 0 ? SIZE_MAX : static_cast<size_t>(frames) * static_cast<size_t>(f.Channels());
    std::vector<char> buf(4096);
    while (out.size() < limit) {
        const long n = f.Read(buf.data(), static_cast<int>(buf.size()));
        if (n <= 0) break;
        // Each pair of bytes is put together low byte first into one 16-bit sample.
        for (long i = 0; i + 1 < n; i += 2) out.push_back(static_cast<int16_t>(static_cast<uint8_t>(buf[static_cast<size_t>(i)]) |
                                                                              (static_cast<uint8_t>(buf[static_cast<size_t>(i) + 1]) << 8)));
    }
    // One read can overshoot the limit: a full 4096-byte read gives 2048 samples, which are cut
    // back to 200 in the example above.
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace vek::test
