// The game folder's sounds and music: effects synthesised here (tones, bells, filtered noise) as
// 22,050 Hz 16-bit WAV files, and short tunes of ours as Standard MIDI Files.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "generator_registry.h"

namespace {

// Builds sound effects and tunes in memory, then writes each to the game folder. An effect passes
// through small generators that return vectors of doubles at any loudness, and WriteWave scales
// the result to a set peak, so levels inside a generator matter only relative to each other. A
// tune goes from a string of scale degrees through Phrase to notes, and through Song to the bytes
// of a MIDI file. MakeSounds walks the effect tables and the tune list in turn and stops at the
// first file that cannot be written. Noise seeds are fixed numbers, so repeated runs draw the same
// noise.
constexpr int kRate = 22050;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kDivision = 96;  // ticks a quarter note; 120 beats a minute, so 96 ticks are 0.5 s

// A repeatable noise source per sound.
class Noise {
public:
    // Neighbouring seeds such as 11 and 12 would start the sequence close together, so the seed is
    // multiplied by a large odd number first. The arithmetic is unsigned and wraps at 32 bits by
    // design.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after short periods, so the bottom eight are
        // dropped. The remaining 24 bits divided by 2^23 lie from 0 to just under 2, which gives a
        // result from -1 up to but not including 1.
        return double(state_ >> 8) / double(1u << 23) - 1.0;
    }

private:
    std::uint32_t state_;
};

using Samples = std::vector<double>;

// Low byte first, as RIFF files need, whatever the byte order of the machine. Bits above the
// sixteenth are dropped. The MIDI code needs the opposite order and uses Big.
void Put16(std::string& s, std::uint32_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char((v >> 8) & 0xFF));
}
void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

// Missing folders on the way to the file are created first, and an existing file is replaced. A
// failed open leaves the stream in a failed state in which write does nothing, so the one test at
// the end covers the open as well as the write.
bool WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(out);
}

// Background loops sit lower than the effects that play over them.
double PeakFor(const std::string& path) {
    // The names are searched for anywhere in the path, so "_loop" covers every background of that
    // ending, while "wind1" leaves wind2 to wind8 at the louder level. A new loop needs a matching
    // name or an entry here.
    for (const char* loop : {"_loop", "stream1", "rain1", "wind1", "waterfall1", "campfire1"})
        if (path.find(loop) != std::string::npos) return 0.45;
    return 0.85;
}

bool WriteWave(const std::string& path, const Samples& samples) {
    std::string data;
    // The tiny starting value keeps the division below defined when all samples are zero, as in
    // silence.wav, which then stays silent.
    double peak = 1e-9;
    for (double v : samples) peak = std::max(peak, std::fabs(v));
    const double scale = PeakFor(path) / peak;
    // With a peak of 0.85 the loudest sample becomes 27852, so the conversion to 16 bits cannot
    // overflow. Going through the signed type first keeps negative samples in two's complement: -1
    // is stored as FF FF.
    for (double v : samples) Put16(data, std::uint16_t(std::int16_t(std::lround(v * scale * 32767.0))));
    std::string file = "RIFF";
    // The RIFF size leaves out its own eight-byte header: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data chunk's header make 36, plus the samples. Two bytes a sample keep
    // the data even, so no padding byte is needed.
    Put32(file, std::uint32_t(36 + data.size()));
    file += "WAVEfmt ";
    // The format chunk is 16 bytes long: format 1 for plain PCM, one channel, the sample rate,
    // bytes a second, bytes a frame and bits a sample. The byte rate and the frame size must
    // change together with the channel count or the sample width.
    Put32(file, 16);
    Put16(file, 1);
    Put16(file, 1);
    Put32(file, kRate);
    Put32(file, kRate * 2);
    Put16(file, 2);
    Put16(file, 16);
    file += "data";
    Put32(file, std::uint32_t(data.size()));
    return WriteFile(path, file + data);
}

// Fractions of a frame are cut off, so 0.05 s gives 1102 frames and not 1102.5.
int Frames(double seconds) {
    return int(seconds * kRate);
}

// A tone gliding from one pitch to another with a few harmonics, fading by decay a second.
Samples Tone(double seconds, double fromHz, double toHz, double decay, int harmonics = 1,
             double attack = 0.005) {
    Samples out(std::size_t(Frames(seconds)));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        const double hz = fromHz + (toHz - fromHz) * t / seconds;
        // The phase is summed step by step because the pitch changes. Computing sin(2 pi * hz * t)
        // from the current pitch would make the glide run too far, as the change in hz would also
        // act on all the time already past.
        phase += kTwoPi * hz / kRate;
        double v = 0;
        for (int h = 1; h <= harmonics; ++h) v += std::sin(phase * h) / h;
        // The attack ramp starts the tone from zero, which avoids a click. The decay is the rate
        // of an exponential: 20 leaves about 2% after 0.2 s, and 0 holds the level. Neither the
        // attack nor the length may be zero, since both are divided by.
        const double env = std::min(1.0, t / attack) * std::exp(-decay * t);
        out[i] = v * env;
    }
    return out;
}

// A struck bell: inharmonic partials that die away at their own rates.
Samples Bell(double seconds, double hz) {
    Samples out(std::size_t(Frames(seconds)));
    // Multiples of the base pitch. Later entries are quieter, by 1 / (1 + k), and fade sooner, at
    // rates from 1.5 to 8.7 a second, so the strike is bright and the fundamental rings on. The
    // loop bound of 5 must match this list.
    const double ratios[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        double v = 0;
        for (int k = 0; k < 5; ++k)
            v += std::sin(kTwoPi * hz * ratios[k] * t) * std::exp(-t * (1.5 + k * 1.8)) / (1 + k);
        out[i] = v * std::min(1.0, t / 0.002);
    }
    return out;
}

// Noise through a one-pole low-pass, shaped by an envelope of time.
Samples Filtered(double seconds, std::uint32_t seed, double smoothing,
                 const std::function<double(double)>& envelope) {
    Noise noise(seed);
    Samples out(std::size_t(Frames(seconds)));
    double low = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Each step closes a fraction of the gap to the new noise value. A smoothing of 1 would
        // pass the noise unchanged, and values near 0.02 leave a low rumble. Keep it above 0 and
        // no higher than 1.
        low += (noise.Next() - low) * smoothing;
        out[i] = low * envelope(double(i) / kRate);
    }
    return out;
}

// A loop whose end meets its start: the last tenth crossfades into the beginning.
Samples Seamless(Samples s) {
    // The result is shorter than the input by this much: 2.2 s is 48510 frames, of which 4851 are
    // folded into the start and 43659 remain. With fewer than ten samples the fade is 0 and the
    // input comes back unchanged.
    const std::size_t fade = s.size() / 10;
    Samples out(s.begin(), s.end() - std::ptrdiff_t(fade));
    for (std::size_t i = 0; i < fade; ++i) {
        const double w = double(i) / double(fade);
        // At i = 0 the weight is 0, so the first output sample is the one that followed the last
        // kept sample in the input. Playback that jumps from the end to the start therefore
        // continues the same waveform, then moves over to the original beginning.
        out[i] = out[i] * w + s[s.size() - fade + i] * (1 - w);
    }
    return out;
}

// Both sounds start at frame 0 and the result is as long as the longer one. The gain applies to b
// alone. An empty a is allowed and yields b times the gain, which lets callers build up a sum from
// nothing.
Samples Mix(Samples a, const Samples& b, double gain = 1.0) {
    if (a.size() < b.size()) a.resize(b.size(), 0.0);
    for (std::size_t i = 0; i < b.size(); ++i) a[i] += b[i] * gain;
    return a;
}

Samples Crackle(double seconds, std::uint32_t seed, double popsPerSecond) {
    Noise noise(seed);
    Samples out = Filtered(seconds, seed, 0.08, [](double) { return 0.3; });
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The draw is mapped to 0 to 1 and compared with the chance for a single frame: 12 pops a
        // second is 12 / 22050, about 0.00054. The count is an average, not a fixed rhythm. A pop
        // takes its noise from the same generator, so changing its length also moves the later
        // pops.
        if ((noise.Next() + 1) * 0.5 < popsPerSecond / kRate) {
            // A pop lasts at most 300 frames, about 14 ms, and has faded to under a thousandth by
            // then. It is added ahead of i, which still advances by one, so pops can overlap; the
            // second test cuts off a pop that would run past the end.
            for (std::size_t k = 0; k < 300 && i + k < out.size(); ++k)
                out[i + k] += noise.Next() * std::exp(-double(k) / 40);
        }
    }
    return out;
}

Samples Growl(double seconds, double hz, std::uint32_t seed) {
    Noise noise(seed);
    Samples out(std::size_t(Frames(seconds)));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The pitch wavers by 8 Hz either way five times a second. Summing the phase keeps the
        // wave unbroken through that. Keep hz above 8, so that the phase never runs backwards.
        phase += kTwoPi * (hz + 8 * std::sin(kTwoPi * 5 * t)) / kRate;
        const double saw = std::fmod(phase / kTwoPi, 1.0) * 2 - 1;
        // Half a sine over the whole length: silent at the start, full in the middle and silent
        // again at the end.
        const double env = std::sin(M_PI * t / seconds);
        // The last factor swings between 0.2 and 1.0 at 23 times a second, which gives the rough
        // flutter.
        out[i] = (saw * 0.7 + noise.Next() * 0.3) * env * (0.6 + 0.4 * std::sin(kTwoPi * 23 * t));
    }
    return out;
}

// The name is relative to the folder MakeSounds picks for the table. Samples are made when make is
// called, so the tables stay small and one effect's samples are held at a time.
struct Effect {
    std::string name;
    std::function<Samples()> make;
};

std::vector<Effect> ProgramEffects() {
    std::vector<Effect> all;
    auto add = [&](std::string name, std::function<Samples()> make) {
        all.push_back({std::move(name), std::move(make)});
    };
    auto water = [](double s) { return 0.6 + 0.2 * std::sin(kTwoPi * 0.7 * s); };
    // The envelope is captured by copy because this lambda runs after ProgramEffects has returned,
    // when the local it came from is gone.
    add("stream1.wav", [=] { return Seamless(Filtered(2.2, 1, 0.35, water)); });
    add("beg.wav", [] { return Mix(Tone(0.6, 392, 392, 3, 3), Tone(0.6, 523, 523, 3, 2), 0.6); });
    // The counter is captured by value in both lambdas for the same reason: they run long after
    // the loop ends. It also varies the seed and the decay, so the numbered versions differ.
    for (int k = 1; k <= 2; ++k)
        add("splash" + std::to_string(k) + ".wav",
            [k] { return Filtered(0.5, 10 + k, 0.5, [k](double t) { return std::exp(-t * (6 + k)); }); });
    for (int k = 1; k <= 8; ++k)
        add("chirp" + std::to_string(k) + ".wav", [k] {
            Samples s;
            for (int n = 0; n < 1 + k % 3; ++n)
                s = Mix(s, Tone(0.12 + 0.01 * k, 2400 + 150.0 * k, 3300 + 120.0 * k, 18, 1));
            return s;
        });
    // The constant 0.5 does not set the loudness of the file, since WriteWave scales the peak
    // afterwards; the level of a loop comes from PeakFor.
    add("rain1.wav", [] { return Seamless(Filtered(2.2, 20, 0.7, [](double) { return 0.5; })); });
    // The four run from 2.8 to 3.7 s, with smoothing from 0.025 to 0.04, so higher numbers are
    // longer and a little brighter.
    for (int k = 1; k <= 4; ++k)
        add("thunder" + std::to_string(k) + ".wav", [k] {
            return Filtered(2.5 + 0.3 * k, 30 + k, 0.02 + 0.005 * k,
                            [](double t) { return std::min(1.0, t / 0.05) * std::exp(-t * 1.4) * 4; });
        });
    for (int k = 1; k <= 8; ++k)
        add("wind" + std::to_string(k) + ".wav", [k] {
            auto gust = [k](double t) { return 0.4 + 0.35 * std::sin(kTwoPi * (0.25 + 0.05 * k) * t); };
            // wind1 alone is a loop, which is why PeakFor lists it; the other seven are single
            // gusts.
            return k == 1 ? Seamless(Filtered(2.6, 40, 0.05, gust))
                          : Filtered(1.5 + 0.1 * k, 40 + k, 0.04,
                                     [](double t) { return std::sin(M_PI * t / (1.5)) * 0.8; });
        });
    add("waterfall1.wav", [] { return Seamless(Filtered(2.2, 50, 0.6, [](double) { return 0.8; })); });
    add("campfire1.wav", [] { return Seamless(Crackle(2.2, 60, 12)); });
    for (int k = 1; k <= 4; ++k)
        add("fire" + std::to_string(k) + ".wav", [k] { return Crackle(0.8, 60 + k, 40); });
    for (int k = 1; k <= 23; ++k)
        add("growl" + std::to_string(k) + ".wav",
            [k] { return Growl(0.7 + 0.05 * k, 70 + 9.0 * k, 70 + k); });
    for (int k = 1; k <= 12; ++k)
        add("sword" + std::to_string(k) + ".wav", [k] {
            return Mix(Filtered(0.35, 80 + k, 0.9, [](double t) { return std::exp(-t * 20); }),
                       Bell(0.5, 1700 + 40.0 * k), 0.4);
        });
    add("fist.wav", [] {
        return Mix(Tone(0.2, 140, 60, 20), Filtered(0.2, 93, 0.5, [](double t) { return std::exp(-t * 40); }),
                   0.5);
    });
    add("tossItem.wav", [] { return Tone(0.35, 400, 900, 6, 2); });
    add("kaching.wav", [] { return Mix(Bell(0.8, 1568), Bell(0.8, 2093), 0.6); });
    add("useItem.wav", [] { return Tone(0.4, 660, 990, 5, 3); });
    add("FoundItem.wav", [] { return Mix(Bell(0.7, 784), Bell(0.9, 1175), 0.6); });
    add("magic1.wav", [] { return Mix(Tone(0.8, 500, 1600, 2, 3), Tone(0.8, 750, 2400, 2, 2), 0.5); });
    for (int k = 1; k <= 13; ++k)
        add("pain" + std::to_string(k) + ".wav",
            [k] { return Tone(0.45, 420 + 40.0 * k, 220 + 20.0 * k, 3, 5); });
    for (int k = 1; k <= 8; ++k)
        add("summon" + std::to_string(k) + ".wav", [k] {
            return Mix(Tone(1.0, 180 + 20.0 * k, 700 + 50.0 * k, 1.5, 4),
                       Filtered(1.0, 90 + k, 0.1, [](double t) { return t; }), 0.3);
        });
    add("travel1.wav",
        [] { return Filtered(0.9, 91, 0.15, [](double t) { return std::sin(M_PI * t / 0.9); }); });
    add("type.wav", [] { return Filtered(0.04, 92, 0.9, [](double t) { return std::exp(-t * 120); }); });
    add("listen.wav", [] { return Tone(0.25, 880, 880, 8, 2); });
    add("actor.wav", [] { return Mix(Tone(0.3, 660, 660, 6), Tone(0.3, 990, 990, 6), 0.5); });
    // Inside a Mix an envelope's factor does count: the 3 raises the noise against the tone before
    // the sum is scaled to its peak.
    add("boom3.wav", [] {
        return Mix(Tone(1.2, 90, 40, 2.5),
                   Filtered(1.2, 93, 0.05, [](double t) { return std::exp(-t * 3) * 3; }));
    });
    add("bell1.wav", [] { return Bell(1.5, 660); });
    add("ding1.wav", [] { return Bell(0.8, 1320); });
    add("bell2.wav", [] { return Bell(1.8, 440); });
    add("thud.wav", [] { return Tone(0.3, 120, 50, 12); });
    // Props are struck without a sound of their own.
    add("silence.wav", [] { return Samples(std::size_t(Frames(0.1)), 0.0); });
    add("shuffle.wav",
        [] { return Filtered(0.5, 70, 0.8, [](double t) { return 0.6 + 0.4 * std::sin(t * 60); }); });
    add("play.wav", [] { return Filtered(0.08, 80, 0.9, [](double t) { return std::exp(-t * 50); }); });
    add("stelon.wav", [] { return Tone(0.2, 400, 800, 10, 2); });
    add("steloff.wav", [] { return Tone(0.2, 800, 400, 10, 2); });
    add("deadship.wav", [] { return Mix(Growl(1.2, 70, 5), Tone(1.2, 400, 60, 2), 0.6); });
    add("neutron.wav", [] { return Tone(0.5, 1800, 200, 4, 3); });
    add("torpedo.wav", [] { return Tone(0.15, 1200, 500, 20, 2); });
    // Interface and game sounds.
    add("OpenDialog.wav", [] { return Tone(0.15, 500, 900, 10, 2); });
    add("CloseDialog.wav", [] { return Tone(0.15, 900, 500, 10, 2); });
    add("MainMenu.wav", [] { return Mix(Bell(0.7, 523), Bell(0.7, 784), 0.6); });
    add("ListClick.wav", [] { return Tone(0.05, 1500, 1400, 40); });
    add("trophyFound.wav", [] { return Mix(Bell(0.6, 988), Bell(0.6, 1319), 0.6); });
    add("trophyBagFull.wav", [] { return Tone(0.4, 300, 150, 8, 2); });
    add("trophySlotMoved.wav", [] { return Tone(0.06, 700, 600, 40); });
    add("trophySold.wav", [] { return Mix(Bell(0.5, 1568), Bell(0.5, 2093), 0.5); });
    add("travel6.wav", [] { return Tone(0.5, 400, 1200, 3, 3); });
    add("ButtonClick.wav", [] { return Tone(0.06, 1100, 900, 40); });
    add("MessageBox.wav", [] { return Tone(0.3, 700, 700, 6, 3); });
    add("PKAttack.wav", [] { return Mix(Growl(0.5, 110, 5), Bell(0.5, 1700), 0.5); });
    add("Service.wav", [] { return Mix(Bell(0.9, 880), Bell(0.9, 1108), 0.7); });
    add("dice.wav", [] {
        Samples s;
        for (int k = 0; k < 5; ++k) {
            Samples hit(std::size_t(Frames(0.07 * k)), 0.0);
            hit = Mix(hit, Filtered(0.05, 100 + k, 0.8, [](double t) { return std::exp(-t * 90); }));
            s = Mix(s, hit);
        }
        return s;
    });
    add("Camp.wav", [] { return Crackle(1.0, 110, 25); });
    add("Incarnate.wav", [] { return Tone(0.9, 300, 900, 2, 4); });
    add("DisIncarnate.wav", [] { return Tone(0.9, 900, 300, 2, 4); });
    add("Flee.wav",
        [] { return Filtered(0.6, 111, 0.3, [](double t) { return std::sin(M_PI * t / 0.6); }); });
    add("FleeFailed.wav", [] { return Tone(0.5, 300, 150, 4, 3); });
    add("exit.wav", [] { return Tone(0.4, 600, 300, 5, 2); });
    add("link.wav", [] { return Tone(0.3, 700, 1100, 6, 2); });
    add("walk.wav", [] { return Tone(0.1, 150, 90, 30); });
    add("fight.wav", [] { return Mix(Tone(0.5, 220, 110, 4), Tone(0.5, 330, 165, 4), 0.5); });
    add("drum2.wav", [] {
        return Mix(Tone(0.4, 110, 70, 9), Filtered(0.4, 112, 0.4, [](double t) { return std::exp(-t * 25); }),
                   0.4);
    });
    add("gong.wav", [] { return Bell(3.0, 130); });
    // The two pitches start 5 Hz apart, cross after about two thirds of a second and end 10 Hz
    // apart, so they beat against each other at a changing rate. The attacks of 0.5 and 0.6 s make
    // them swell in.
    add("haunt.wav", [] { return Mix(Tone(2.0, 300, 260, 0.8, 1, 0.5), Tone(2.0, 305, 250, 0.8, 1, 0.6)); });
    add("mag.wav", [] { return Tone(0.6, 1000, 2000, 3, 3); });
    add("petDead.wav", [] { return Tone(1.0, 500, 200, 2, 3); });
    add("ask.wav", [] { return Tone(0.35, 440, 660, 6, 2); });
    add("chime.wav", [] { return Bell(1.2, 1047); });
    add("missionAccepted.wav", [] { return Mix(Bell(0.6, 659), Bell(0.8, 988), 0.6); });
    add("missionAbandoned.wav", [] { return Tone(0.6, 500, 250, 3, 3); });
    add("missionTrophy.wav", [] { return Bell(0.5, 1319); });
    add("missionComplete.wav", [] { return Mix(Bell(0.9, 784), Bell(1.1, 1568), 0.6); });
    add("petLevel.wav", [] { return Mix(Tone(0.6, 523, 523, 4), Tone(0.6, 659, 659, 4), 0.8); });
    add("petSwallow.wav", [] { return Tone(0.3, 300, 120, 8, 2); });
    add("wisely.wav", [] { return Bell(1.0, 587); });
    add("petChew.wav", [] { return Crackle(0.4, 130, 30); });
    add("petBurp.wav", [] { return Growl(0.5, 90, 131); });
    add("petScrub.wav", [] { return Filtered(0.5, 132, 0.5, [](double t) { return 0.5 + 0.5 * std::sin(t * 60); }); });
    add("petFrisbee.wav", [] { return Tone(0.5, 900, 1400, 3, 2); });
    add("petWhip.wav", [] { return Filtered(0.12, 133, 0.9, [](double t) { return std::exp(-t * 40); }); });
    add("petPoke.wav", [] { return Tone(0.12, 500, 300, 20); });
    add("petFree.wav", [] { return Mix(Tone(0.8, 400, 1200, 2, 3), Bell(0.8, 1568), 0.4); });
    add("petFeed.wav", [] { return Tone(0.2, 600, 800, 12); });
    add("petWash.wav", [] { return Filtered(0.6, 134, 0.2, [](double t) { return std::sin(M_PI * t / 0.6); }); });
    add("petPlay.wav", [] { return Mix(Tone(0.3, 784, 784, 6), Tone(0.3, 988, 988, 6), 0.5); });
    add("petBonus.wav", [] { return Mix(Bell(0.5, 1175), Bell(0.6, 1568), 0.6); });
    add("petRecall.wav", [] { return Tone(0.4, 1000, 500, 5, 2); });
    add("petCall.wav", [] { return Tone(0.4, 500, 1000, 5, 2); });
    return all;
}

std::vector<Effect> EvergreenEffects() {
    return {
        {"meadow_loop.wav",
         [] {
             return Seamless(
                 Filtered(2.4, 200, 0.03, [](double t) { return 0.3 + 0.1 * std::sin(kTwoPi * 0.4 * t); }));
         }},
        {"forest_loop.wav", [] { return Seamless(Filtered(2.4, 201, 0.02, [](double) { return 0.4; })); }},
        {"bog_loop.wav",
         [] {
             // The drone has a decay of 0, so it is as strong at the end of the loop as in the
             // middle. A fading tone would make the level jump where the loop restarts.
             return Seamless(Mix(Filtered(2.4, 202, 0.05, [](double) { return 0.3; }),
                                 Tone(2.4, 60, 60, 0, 1, 0.3), 0.2));
         }},
        {"lark.wav", [] { return Mix(Tone(0.3, 3000, 4200, 6), Tone(0.3, 3500, 2800, 6), 0.6); }},
        {"breeze.wav",
         [] { return Filtered(1.6, 203, 0.03, [](double t) { return std::sin(M_PI * t / 1.6); }); }},
        {"owl.wav",
         [] { return Mix(Tone(0.35, 400, 380, 3, 2, 0.05), Tone(0.9, 390, 370, 2, 2, 0.4), 0.8); }},
        {"creak.wav", [] { return Growl(0.6, 180, 204); }},
        {"frog.wav", [] { return Tone(0.25, 160, 130, 6, 6); }},
        {"bubble.wav", [] { return Tone(0.12, 300, 900, 20); }},
        {"blade.wav",
         [] {
             return Mix(Filtered(0.3, 205, 0.9, [](double t) { return std::exp(-t * 25); }), Bell(0.4, 2100),
                        0.3);
         }},
        {"twang.wav", [] { return Tone(0.4, 330, 320, 7, 6); }},
        {"drink.wav", [] { return Mix(Tone(0.15, 400, 700, 12), Tone(0.3, 450, 750, 12), 0.7); }},
        {"piper.wav",
         [] { return Mix(Tone(0.5, 784, 784, 2, 2, 0.05), Tone(0.5, 988, 988, 2, 2, 0.2), 0.6); }},
        {"bellow.wav", [] { return Growl(1.0, 85, 206); }},
        {"groan.wav", [] { return Growl(0.8, 65, 207); }},
    };
}

// The tactics game's interface and piece sounds, below evergreen's tactics folder.
std::vector<Effect> TacticsEffects() {
    // twang.wav is also a name in EvergreenEffects, with other pitches. The two do not overwrite
    // each other because MakeSounds gives each table its own folder.
    return {
        {"click.wav", [] { return Tone(0.05, 1400, 1200, 40); }},
        {"button.wav", [] { return Tone(0.06, 900, 1100, 40); }},
        {"step.wav", [] { return Tone(0.08, 160, 100, 30); }},
        {"host.wav", [] { return Mix(Bell(0.6, 523), Bell(0.8, 784), 0.6); }},
        {"turn.wav", [] { return Mix(Tone(0.3, 659, 659, 6), Tone(0.3, 880, 880, 6), 0.6); }},
        {"join.wav", [] { return Tone(0.3, 500, 800, 6, 2); }},
        {"remind.wav", [] { return Bell(0.5, 1175); }},
        {"leave.wav", [] { return Tone(0.4, 700, 300, 5, 2); }},
        {"lost.wav", [] { return Tone(1.0, 300, 120, 2, 3); }},
        {"won.wav", [] { return Mix(Bell(0.9, 784), Bell(1.2, 1047), 0.6); }},
        {"select.wav", [] { return Tone(0.1, 700, 900, 20); }},
        {"march.wav", [] { return Mix(Tone(0.2, 120, 80, 12), Tone(0.2, 200, 120, 12), 0.5); }},
        {"swing.wav", [] { return Filtered(0.25, 301, 0.8, [](double t) { return std::exp(-t * 12); }); }},
        {"hit.wav", [] { return Mix(Tone(0.2, 180, 70, 15), Bell(0.2, 1900), 0.4); }},
        {"miss.wav", [] { return Filtered(0.3, 302, 0.4, [](double t) { return std::sin(M_PI * t / 0.3); }); }},
        {"crit.wav", [] { return Mix(Tone(0.35, 220, 60, 8, 3), Bell(0.35, 2400), 0.5); }},
        {"hurt.wav", [] { return Growl(0.35, 140, 303); }},
        {"die.wav", [] { return Mix(Growl(0.8, 90, 304), Tone(0.8, 300, 80, 2), 0.6); }},
        {"twang.wav", [] { return Tone(0.3, 360, 340, 7, 6); }},
        {"spell.wav", [] { return Mix(Tone(0.6, 500, 1500, 2, 3), Tone(0.6, 760, 2200, 2, 2), 0.5); }},
    };
}

// --- MIDI ---------------------------------------------------------------------------------------

struct Note {
    // MIDI pitches run from 0 to 127. Using 0 as the rest mark means that lowest note cannot be
    // played.
    int pitch;  // 0: a rest
    int ticks;
};

// High byte first, as MIDI files need. At most four bytes can be asked for, and a value too large
// for the count loses its high part.
std::string Big(std::uint32_t v, int bytes) {
    std::string s;
    for (int i = bytes - 1; i >= 0; --i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}

// A MIDI variable-length number: seven bits a byte, highest group first, with the top bit set on
// all but the last byte. 192 ticks become 81 40, and 0 is the single byte 00.
std::string Delta(std::uint32_t ticks) {
    std::string bytes(1, char(ticks & 0x7F));
    while (ticks >>= 7) bytes.insert(bytes.begin(), char(0x80 | (ticks & 0x7F)));
    return bytes;
}

// One track: a melody on one instrument with an optional drone a fifth below on channel 1.
std::string Song(int program, int tempoBpm, const std::vector<Note>& melody, int drone = 0) {
    // The track is built before the file header because the chunk must state its length. Each
    // event is preceded by the ticks since the previous event, not since the start.
    std::string track;
    // The tempo is stored as microseconds a quarter note in three bytes: 96 beats a minute give
    // 625000, or 09 89 68. It must be at least 4 beats a minute to fit.
    track += Delta(0) + "\xFF\x51\x03" + Big(std::uint32_t(60000000 / tempoBpm), 3);
    track += Delta(0) + char(0xC0) + char(program);
    // The drone starts at tick 0, softer than the melody at velocity 60 against 100, and sounds
    // until its note-off after the last note. It has its own channel, so the melody's instrument
    // and note-offs leave it alone.
    if (drone) track += Delta(0) + char(0xC1) + char(48) + Delta(0) + char(0x91) + char(drone) + char(60);
    std::uint32_t wait = 0;
    for (const Note& n : melody) {
        if (n.pitch == 0) {
            // A rest writes no event. Its ticks are saved and become the delta of the next event,
            // so several rests in a row add up.
            wait += std::uint32_t(n.ticks);
            continue;
        }
        track += Delta(wait) + char(0x90) + char(n.pitch) + char(100);
        track += Delta(std::uint32_t(n.ticks)) + char(0x80) + char(n.pitch) + char(0);
        wait = 0;
    }
    // A rest at the end, as in "0202434.", is spent here so the drone holds through it. Clearing
    // wait stops the same ticks from being counted again before the end mark; without a drone they
    // go to that mark instead.
    if (drone) track += Delta(wait) + char(0x81) + char(drone) + char(0), wait = 0;
    // The closing zero byte is added as a string of length one, because a zero inside a literal
    // would end it early and be lost.
    track += Delta(wait) + "\xFF\x2F" + std::string(1, '\0');
    // The header holds six bytes: format 0, one track and the ticks a quarter note.
    std::string file = "MThd" + Big(6, 4) + Big(0, 2) + Big(1, 2) + Big(kDivision, 2);
    return file + "MTrk" + Big(std::uint32_t(track.size()), 4) + track;
}

// A melody from scale degrees of a mode around a root, each an eighth unless doubled by a '-'.
std::vector<Note> Phrase(int root, const std::vector<int>& mode, const std::string& degrees) {
    std::vector<Note> out;
    for (char c : degrees) {
        // Each dash adds one more eighth to the last entry, note or rest, so "0---" is 4 * 48 =
        // 192 ticks, a half note. A phrase must begin with a digit or a '.', as a dash has nothing
        // to lengthen there.
        if (c == '-' && !out.empty()) {
            out.back().ticks += kDivision / 2;
            continue;
        }
        if (c == '.') {
            out.push_back({0, kDivision / 2});
            continue;
        }
        const int d = c - '0';
        const int octave = d / int(mode.size());
        // Degrees past the end of the mode continue in the next octave. With root 62 in kMajor, 9
        // gives octave 1 and index 2, so 62 + 12 + 4 = 78. One digit a note makes 9 the highest
        // degree.
        out.push_back({root + 12 * octave + mode[std::size_t(d) % mode.size()], kDivision / 2});
    }
    return out;
}

// Semitones above the root for each degree. kDorian differs from kMinor in its sixth degree alone,
// 9 instead of 8.
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};

// The path is relative to the game folder and is a bare pointer, so it must point to text that
// outlives the list, such as a literal.
struct Tune {
    const char* path;
    std::string bytes;
};

std::vector<Tune> Tunes() {
    std::vector<Tune> all = {
        {"MIDI/title.mid", Song(46, 96, Phrase(60, kMajor, "0-2-4-7-6-4-5---4-2-1-0---"), 48)},
        {"MIDI/intro.mid", Song(48, 84, Phrase(57, kDorian, "0-2-3-4-.4-3-2-1-0---"), 45)},
        {"worlds/evergreen/MIDI/meadow.mid", Song(73, 120, Phrase(67, kMajor, "024542100.2454-"), 55)},
        {"worlds/evergreen/MIDI/evergreen.mid", Song(24, 108, Phrase(62, kMajor, "0-1-2-4-2-1-0---"), 50)},
        {"worlds/evergreen/MIDI/deepwood.mid", Song(71, 88, Phrase(57, kMinor, "0-2-1-0-.4-3-2-0---"), 45)},
        {"worlds/evergreen/MIDI/mire.mid", Song(11, 76, Phrase(52, kMinor, "0--3-2--1-0---"), 40)},
        {"worlds/evergreen/MIDI/skirmish.mid", Song(30, 150, Phrase(57, kMinor, "00404303202101.0"), 45)},
        {"MIDI/won.mid", Song(56, 132, Phrase(60, kMajor, "0-2-4-7---4-7----"), 48)},
        {"MIDI/lost.mid", Song(19, 60, Phrase(57, kMinor, "4-3-2-1-0-------"), 45)},
        {"MIDI/end1.mid", Song(61, 120, Phrase(62, kMajor, "0-4-7-4-9--7-----"), 50)},
        // The single-player games' tunes.
        {"MIDI/java.mid", Song(12, 132, Phrase(62, kMajor, "0242.4575.4202-"), 50)},
        {"MIDI/funk1.mid", Song(34, 112, Phrase(52, kDorian, "0.03.0.34.3.0--"), 50)},
        {"MIDI/svinsky.mid", Song(71, 70, Phrase(57, kMinor, "4-3-2-1-0---"), 45)},
        {"MIDI/kingly.mid", Song(57, 120, Phrase(60, kMajor, "0-4-7-4-7---"), 55)},
        {"MIDI/musicbox.mid", Song(10, 96, Phrase(72, kMajor, "024702470247-"), 50)},
        {"MIDI/cadence.mid", Song(0, 90, Phrase(60, kMajor, "4-3-1-0---"), 45)},
    };
    const char* fights[] = {"0202434.0202434.", "4321432143210...", "0404050406040.", "70605040302010.",
                            "03030404050504."};
    // The five fights rise in step: tempo from 140 to 172, root from 55 to 59, and a drone twelve
    // semitones below each root. Their paths stay null until the loop below fills them in.
    for (int k = 0; k < 5; ++k)
        all.push_back(
            {nullptr, Song(k % 2 ? 29 : 56, 140 + 8 * k, Phrase(55 + k, kMinor, fights[k]), 43 + k)});
    static const char* fightPaths[] = {"MIDI/fight1.mid", "MIDI/fight2.mid", "MIDI/fight3.mid",
                                       "MIDI/fight4.mid", "MIDI/fight5.mid"};
    // This relies on the fights being the last five entries. A tune added after them would shift
    // the paths onto the wrong tunes and leave a null one, which MakeSounds would then append to a
    // string.
    for (int k = 0; k < 5; ++k) all[all.size() - 5 + std::size_t(k)].path = fightPaths[k];
    return all;
}

// A failure returns at once and leaves the files already written in place. WriteWave gets the full
// path because PeakFor picks the level from it.
bool MakeSounds(const std::string& gameDir) {
    for (const Effect& e : ProgramEffects())
        if (!WriteWave(gameDir + "/sfx/" + e.name, e.make())) return false;
    for (const Effect& e : EvergreenEffects())
        if (!WriteWave(gameDir + "/worlds/evergreen/sfx/" + e.name, e.make())) return false;
    for (const Effect& e : TacticsEffects())
        if (!WriteWave(gameDir + "/worlds/evergreen/tactics/sounds/" + e.name, e.make())) return false;
    for (const Tune& t : Tunes())
        if (!WriteFile(gameDir + "/" + t.path, t.bytes)) return false;
    return true;
}

}  // namespace

MORVANE_GENERATOR("sounds", MakeSounds);
