// Makes the game's pictures (SVG) and sounds (WAV) at build time, so every asset comes from
// this file and can be changed by editing it. Usage: ludo-assetgen OUTPUT_DIR

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Samples per second. Times in seconds are multiplied by it and cut to whole samples, so a burst
// of 0.035 s has 771 samples.
constexpr int kRate = 22050;
constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------- sounds

class Synth {
public:
    // Adds a sine voice to what the buffer already holds; start and seconds are in seconds. Equal
    // fromHz and toHz give a steady pitch. The gain is the level before the envelope shapes it,
    // and a larger decay makes the voice die away sooner.
    void tone(double start, double seconds, double fromHz, double toHz, double gain,
              double decay = 6.0) {
        addVoice(start, seconds, [=](double t, double len) {
            const double hz = fromHz + (toHz - fromHz) * (t / len);
            return std::sin(2 * kPi * hz * t) * gain * envelope(t, len, decay);
        });
    }
    // Takes its samples from the object's one generator, so a second burst continues the sequence
    // and does not repeat the first. Capturing this is fine because addVoice runs the function
    // before it returns.
    void noise(double start, double seconds, double gain, double decay) {
        addVoice(start, seconds, [this, gain, decay](double t, double len) {
            return nextNoise() * gain * envelope(t, len, decay);
        });
    }
    // Writes a 44-byte WAV header and then the samples as 16-bit mono. The sizes stand in the
    // header, so the voices must all be added before this call.
    bool write(const fs::path& file) const {
        std::ofstream out(file, std::ios::binary);
        // Two bytes a sample: the 0.07 s of step.wav are 1543 samples, so 3086 bytes.
        const auto dataBytes = static_cast<std::uint32_t>(samples_.size() * 2);
        out.write("RIFF", 4);
        // The RIFF size counts what follows its own field: 4 bytes for "WAVE", 24 for the format
        // chunk and 8 for the data chunk's header make 36, plus the samples.
        put32(out, 36 + dataBytes);
        out.write("WAVEfmt ", 8);
        // The length of the format chunk's body: the six fields from here to the bits per sample
        // take 16 bytes.
        put32(out, 16);
        put16(out, 1);  // PCM
        put16(out, 1);  // mono
        put32(out, kRate);
        // Bytes per second, then bytes per sample frame, then bits per sample. These three follow
        // from 16-bit mono and change together with the sample format.
        put32(out, kRate * 2);
        put16(out, 2);
        put16(out, 16);
        out.write("data", 4);
        put32(out, dataBytes);
        for (double s : samples_) {
            // Overlapping voices are summed and can go past 1. Unclamped, a sum above about 1.02
            // times 32000 would no longer fit into 16 bits.
            const double clamped = std::fmax(-1.0, std::fmin(1.0, s));
            // The step through the signed type keeps the two's complement bits: -1.0 becomes
            // -32000, stored as 33536.
            put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(clamped * 32000)));
        }
        // A stream that failed to open or to write stays failed, so the calls above need no checks
        // of their own.
        return static_cast<bool>(out);
    }

private:
    // Three factors shape a voice. The attack rises over the first 4 ms and the release falls over
    // the last 10 ms, which avoids a click at either end. The decay is measured against the
    // voice's own length: with 6, the level halfway through is exp(-3), about 5 percent, however
    // long the voice is.
    static double envelope(double t, double len, double decay) {
        const double attack = std::fmin(1.0, t / 0.004);
        const double release = std::fmin(1.0, (len - t) / 0.01);
        return attack * release * std::exp(-decay * t / len);
    }
    // Mixes one voice into the buffer. The function gets the time since the voice's own start, not
    // since the start of the file, so the same voice sounds alike wherever it is placed.
    void addVoice(double start, double seconds, const std::function<double(double, double)>& v) {
        const auto first = static_cast<std::size_t>(start * kRate);
        const auto count = static_cast<std::size_t>(seconds * kRate);
        // The buffer only grows. A voice that starts past the end leaves silence before it, and a
        // short one added after a long one does not cut the long one's tail, so voices can be
        // added in any order.
        if (samples_.size() < first + count) {
            samples_.resize(first + count, 0.0);
        }
        for (std::size_t i = 0; i < count; ++i) {
            samples_[first + i] += v(static_cast<double>(i) / kRate, seconds);
        }
    }
    double nextNoise() {
        // A linear congruential step; the unsigned product wraps at 64 bits, which the method
        // relies on. The upper bits are used below because the low bits of such a generator repeat
        // after short periods.
        seed_ = seed_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed_ >> 33U) / static_cast<double>(1ULL << 31U) - 1.0;
    }
    // Low byte first, as WAV wants it. Shifting instead of copying memory gives the same file
    // whatever the byte order of the machine.
    static void put16(std::ofstream& out, std::uint16_t v) {
        const std::array<char, 2> b{static_cast<char>(v & 0xFFU), static_cast<char>(v >> 8U)};
        out.write(b.data(), 2);
    }
    // Low half first: 44100, which is 0xAC44, is written as 44 AC 00 00.
    static void put32(std::ofstream& out, std::uint32_t v) {
        put16(out, static_cast<std::uint16_t>(v & 0xFFFFU));
        put16(out, static_cast<std::uint16_t>(v >> 16U));
    }

    std::vector<double> samples_;
    // A fixed start value, so the same calls give the same noise in each build.
    std::uint64_t seed_ = 0x5eed;
};

// Twelve semitones double the frequency: 3 gives about 523 Hz, 12 gives 880 and -12 gives 220.
double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Each block fills a Synth of its own, so no sound carries samples or generator state over from
// the one before.
bool makeSounds(const fs::path& dir) {
    bool ok = true;
    // The write stands before "&& ok", so it runs even after an earlier failure: the remaining
    // files are still made and the result stays false.
    auto save = [&](const char* name, const Synth& s) { ok = s.write(dir / name) && ok; };
    {
        Synth s;  // a die rattling in a cup, then landing
        for (int i = 0; i < 7; ++i) {
            // Seven hits 50 ms apart, the noise shifted by 0, 10 or 20 ms in turn so that the
            // rattle is not quite even. The last burst ends at 0.335 s, before the landing at 0.40
            // s.
            s.noise(0.05 * i + 0.01 * (i % 3), 0.035, 0.5, 9);
            s.tone(0.05 * i, 0.03, 1800 + 150.0 * (i % 4), 1500, 0.15, 8);
        }
        s.noise(0.40, 0.08, 0.7, 7);
        s.tone(0.40, 0.09, 240, 180, 0.5, 6);
        save("dice_roll.wav", s);
    }
    {
        Synth s;  // a short wooden tap
        s.tone(0, 0.07, 900, 620, 0.55, 9);
        s.noise(0, 0.02, 0.15, 10);
        save("step.wav", s);
    }
    {
        Synth s;  // a falling swoop and a thump
        s.tone(0, 0.35, 880, 160, 0.5, 3);
        // Starts 50 ms before the swoop ends, so the two overlap. The file lasts 0.45 s.
        s.tone(0.30, 0.15, 120, 80, 0.6, 5);
        save("capture.wav", s);
    }
    {
        Synth s;  // rising major arpeggio
        // Semitones above A4: C, E, G and the C an octave higher, about 523, 659, 784 and 1047 Hz.
        // The notes start 80 ms apart and last 250 ms, so they ring into each other.
        const std::array<int, 4> steps{3, 7, 10, 15};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            s.tone(0.08 * static_cast<double>(i), 0.25, note(steps[i]), note(steps[i]), 0.35, 4);
        }
        save("home.wav", s);
    }
    {
        Synth s;  // two-note chime, upwards
        s.tone(0, 0.22, note(7), note(7), 0.4, 4);
        s.tone(0.12, 0.35, note(14), note(14), 0.4, 4);
        save("your_turn.wav", s);
    }
    {
        Synth s;  // one soft low chime
        s.tone(0, 0.25, note(-2), note(-2), 0.3, 5);
        save("opponent_turn.wav", s);
    }
    {
        Synth s;  // clock ticks that get quicker
        double at = 0;
        for (int i = 0; i < 8; ++i) {
            s.tone(at, 0.04, 1400, 1400, 0.35, 8);
            // The gap shrinks by 40 ms a tick, from 0.42 s after the first to 0.18 s before the
            // last. The ticks start at 0, 0.42, 0.80, 1.14, 1.44, 1.70, 1.92 and 2.10 s. The gap
            // stays above zero only up to i = 10, which limits how many ticks this formula can
            // give.
            at += 0.42 - 0.04 * i;
        }
        save("timer_warning.wav", s);
    }
    {
        Synth s;  // fanfare
        const std::array<int, 6> steps{3, 7, 10, 15, 10, 15};
        const std::array<double, 6> len{0.15, 0.15, 0.15, 0.3, 0.15, 0.6};
        double at = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            // Each note sounds 0.1 s longer than its slot and so runs into the next one. The slots
            // add up to 1.5 s, and the file lasts 1.6 s.
            s.tone(at, len[i] + 0.1, note(steps[i]), note(steps[i]), 0.35, 3);
            // The same note an octave lower and quieter, as a bass under the melody.
            s.tone(at, len[i] + 0.1, note(steps[i] - 12), note(steps[i] - 12), 0.15, 3);
            at += len[i];
        }
        save("win.wav", s);
    }
    {
        Synth s;
        // Rises from 440 to about 587 Hz. The sound for leaving begins on that higher note and
        // falls to about 392 Hz, so the two can be told apart by direction.
        s.tone(0, 0.15, note(0), note(0), 0.35, 4);
        s.tone(0.1, 0.25, note(5), note(5), 0.35, 4);
        save("player_joined.wav", s);
    }
    {
        Synth s;
        s.tone(0, 0.15, note(5), note(5), 0.35, 4);
        s.tone(0.1, 0.3, note(-2), note(-2), 0.35, 4);
        save("player_left.wav", s);
    }
    {
        Synth s;  // a bright sparkle upwards: another roll
        const std::array<int, 3> steps{12, 16, 19};
        for (std::size_t i = 0; i < steps.size(); ++i) {
            s.tone(0.05 * static_cast<double>(i), 0.14, note(steps[i]), note(steps[i] + 1), 0.3, 6);
        }
        s.noise(0, 0.03, 0.08, 10);
        save("extra_roll.wav", s);
    }
    return ok;
}

// ---------------------------------------------------------------- pictures

bool writeText(const fs::path& file, const std::string& text) {
    // Opening truncates an older file, so a new build replaces it.
    std::ofstream out(file);
    out << text;
    return static_cast<bool>(out);
}

// The viewBox equals the size, so the shapes are placed in pixels. The element is left open, and
// the caller has to add the closing tag.
std::string svgOpen(int w, int h) {
    std::ostringstream s;
    s << R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" << w << R"(" height=")" << h
      << R"(" viewBox="0 0 )" << w << ' ' << h << R"(">)" << '\n';
    return s.str();
}

// Twelve faces from a few independent traits, so no two look alike.
std::string avatarSvg(int index) {
    const std::array<const char*, 12> backgrounds{"#f94144", "#f3722c", "#f8961e", "#f9c74f",
                                                  "#90be6d", "#43aa8b", "#4d908e", "#577590",
                                                  "#277da1", "#9b5de5", "#f15bb5", "#00bbf9"};
    const std::array<const char*, 5> skins{"#ffdbac", "#f1c27d", "#e0ac69", "#c68642", "#8d5524"};
    const std::array<const char*, 6> hairs{"#2b1d0e", "#6b3e1f", "#d9a441",
                                           "#a33b20", "#222222", "#e8e8e8"};
    // Indexes 0 to 11 each get their own background. The steps 3 and 5 share no factor with the
    // lists of 5 and 6, so each skin and hair colour gets used. Index 3, for example, has the
    // fourth background, the first skin, the last hair colour, hair style 3, mouth 1 and glasses,
    // but no cheeks.
    const char* bg = backgrounds[static_cast<std::size_t>(index) % backgrounds.size()];
    const char* skin = skins[static_cast<std::size_t>(index * 3 + 1) % skins.size()];
    const char* hair = hairs[static_cast<std::size_t>(index * 5 + 2) % hairs.size()];
    const int hairStyle = index % 4;
    const int mouth = (index / 2) % 3;
    const bool glasses = index % 5 == 3;
    const bool cheeks = index % 3 == 1;

    std::ostringstream s;
    s << svgOpen(128, 128);
    // SVG paints in document order, later shapes over earlier ones, so the portrait is built from
    // back to front and the order of these steps matters.
    s << R"(<circle cx="64" cy="64" r="64" fill=")" << bg << R"("/>)" << '\n';
    s << R"(<path d="M16 128 C20 96 44 88 64 88 C84 88 108 96 112 128 Z" fill="#ffffff" )"
      << R"(fill-opacity="0.85"/>)" << '\n';
    if (hairStyle == 2) {  // long hair behind the head
        s << R"(<rect x="30" y="36" width="68" height="62" rx="26" fill=")" << hair << R"("/>)";
    }
    s << R"(<circle cx="64" cy="58" r="30" fill=")" << skin << R"("/>)" << '\n';
    switch (hairStyle) {
        case 0:
            s << R"(<path d="M34 54 C34 26 94 26 94 54 C84 40 46 40 34 54 Z" fill=")" << hair
              << R"("/>)";
            break;
        case 1:
            s << R"(<path d="M34 50 C36 22 92 22 94 50 L86 44 L78 50 L70 42 L60 50 L50 42 )"
              << R"(L42 50 Z" fill=")" << hair << R"("/>)";
            break;
        // Only the fringe: the long part of this style was drawn before the head.
        case 2:
            s << R"(<path d="M34 56 C30 24 98 24 94 56 C88 36 40 36 34 56 Z" fill=")" << hair
              << R"("/>)";
            break;
        default:
            s << R"(<rect x="40" y="22" width="48" height="14" rx="7" fill=")" << hair
              << R"("/><rect x="34" y="33" width="60" height="6" rx="3" fill=")" << hair
              << R"("/>)";
            break;
    }
    s << '\n'
      << R"(<circle cx="53" cy="58" r="4" fill="#222"/><circle cx="75" cy="58" r="4" )"
      << R"(fill="#222"/>)" << '\n';
    // The rings are centred on the eyes at 53 and 75 with radius 8, so the bridge runs from 61 to
    // 67. If the eyes move, these numbers move too.
    if (glasses) {
        s << R"(<g fill="none" stroke="#222" stroke-width="2.5"><circle cx="53" cy="58" r="8"/>)"
          << R"(<circle cx="75" cy="58" r="8"/><path d="M61 58 L67 58"/></g>)" << '\n';
    }
    if (cheeks) {
        s << R"(<circle cx="45" cy="69" r="5" fill="#ff7f7f" fill-opacity="0.5"/>)"
          << R"(<circle cx="83" cy="69" r="5" fill="#ff7f7f" fill-opacity="0.5"/>)" << '\n';
    }
    switch (mouth) {
        case 0:
            s << R"(<path d="M54 72 Q64 82 74 72" stroke="#7a2e1d" stroke-width="3" )"
              << R"(fill="none" stroke-linecap="round"/>)";
            break;
        case 1:
            s << R"(<path d="M54 71 Q64 86 74 71 Z" fill="#7a2e1d"/>)";
            break;
        default:
            s << R"(<ellipse cx="64" cy="75" rx="5" ry="4" fill="#7a2e1d"/>)";
            break;
    }
    s << "\n</svg>\n";
    return s.str();
}

// The value must be from 1 to 6, since value - 1 indexes the pip table without a check.
std::string diceSvg(int value) {
    // Pip positions on a 3 x 3 grid, numbered 0..8 row by row.
    const std::array<std::vector<int>, 6> pips{
        {{4}, {2, 6}, {2, 4, 6}, {0, 2, 6, 8}, {0, 2, 4, 6, 8}, {0, 2, 3, 5, 6, 8}}};
    std::ostringstream s;
    s << svgOpen(100, 100);
    // The first rectangle reaches 4 units lower than the face drawn over it, and the strip left
    // showing gives the die its thickness.
    s << R"(<rect x="3" y="5" width="94" height="92" rx="18" fill="#b9b3c9"/>)"
      << R"(<rect x="3" y="3" width="94" height="90" rx="18" fill="#fffdf7" stroke="#3a2f55" )"
      << R"(stroke-width="3"/>)" << '\n';
    for (int p : pips[static_cast<std::size_t>(value - 1)]) {
        // The remainder is the column and the quotient the row. Pip 5 is column 2 of row 1, so it
        // lands at 75, 49.
        const int cx = 25 + (p % 3) * 25;
        const int cy = 24 + (p / 3) * 25;
        s << R"(<circle cx=")" << cx << R"(" cy=")" << cy << R"(" r="9" fill=")"
          << (value == 1 ? "#d62828" : "#2b2240") << R"("/>)";
    }
    s << "\n</svg>\n";
    return s.str();
}

// The place must be from 1 to 4, as it picks one of four fills. The ribbon is drawn first, so the
// medal covers its lower end.
std::string placeSvg(int place) {
    const std::array<const char*, 4> fills{"#f5c518", "#c0c6cf", "#cd7f32", "#7d8597"};
    std::ostringstream s;
    s << svgOpen(100, 100);
    s << R"(<path d="M30 4 L46 40 L54 40 L70 4 Z" fill="#3a86ff"/>)"
      << R"(<circle cx="50" cy="62" r="34" fill=")" << fills[static_cast<std::size_t>(place - 1)]
      << R"(" stroke="#3a2f55" stroke-width="4"/>)"
      << R"(<text x="50" y="77" font-family="DejaVu Sans" font-weight="bold" font-size="40" )"
      << R"(text-anchor="middle" fill="#2b2240">)" << place << "</text>\n</svg>\n";
    return s.str();
}

// The pictures that do not vary are whole documents with their own opening and closing tags, so
// they are written out as they stand, without svgOpen.
const char* kCrown =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="70" viewBox="0 0 100 70">
<path d="M8 60 L4 14 L28 36 L50 4 L72 36 L96 14 L92 60 Z" fill="#f5c518" stroke="#8a6d00" stroke-width="4" stroke-linejoin="round"/>
<rect x="8" y="56" width="84" height="10" rx="3" fill="#e0a800" stroke="#8a6d00" stroke-width="3"/>
<circle cx="50" cy="40" r="6" fill="#e63946"/><circle cx="28" cy="46" r="4" fill="#3a86ff"/><circle cx="72" cy="46" r="4" fill="#3a86ff"/>
</svg>
)";

// The shackle comes first and ends at y 44, just inside the body that starts at 42, so the body
// hides its cut ends.
const char* kLock =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="100" viewBox="0 0 80 100">
<path d="M18 44 L18 30 A22 22 0 0 1 62 30 L62 44" fill="none" stroke="#5c5470" stroke-width="10"/>
<rect x="6" y="42" width="68" height="54" rx="10" fill="#f5c518" stroke="#5c5470" stroke-width="5"/>
<circle cx="40" cy="64" r="7" fill="#5c5470"/><rect x="36" y="66" width="8" height="16" rx="3" fill="#5c5470"/>
</svg>
)";

// Has no fill, so whatever lies under the star shows through its outline.
const char* kStar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<path d="M50 6 L62 38 L96 38 L68 58 L79 92 L50 71 L21 92 L32 58 L4 38 L38 38 Z" fill="none" stroke="#5c5470" stroke-width="6" stroke-linejoin="round"/>
</svg>
)";

// Points down, with its tip at 30, 76.
const char* kArrow =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="60" height="80" viewBox="0 0 60 80">
<path d="M18 4 L42 4 L42 40 L58 40 L30 76 L2 40 L18 40 Z" fill="#ffd23f" stroke="#3a2f55" stroke-width="4" stroke-linejoin="round"/>
</svg>
)";

// The arrow points to the right, whatever the name suggests.
const char* kLeft =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<circle cx="50" cy="50" r="44" fill="#6c757d" stroke="#ffffff" stroke-width="6"/>
<path d="M30 50 L70 50 M56 34 L72 50 L56 66" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
)";

// Two discs of the same size, the darker one 4 units lower, make the coin's edge.
const char* kCoin =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">
<circle cx="50" cy="52" r="44" fill="#b8860b"/><circle cx="50" cy="48" r="44" fill="#f5c518"/>
<circle cx="50" cy="48" r="32" fill="none" stroke="#d4a106" stroke-width="6"/>
<text x="50" y="64" font-family="DejaVu Sans" font-weight="bold" font-size="42" text-anchor="middle" fill="#8a6d00">Z</text>
</svg>
)";

// The application icon: a die beside a pawn on the four colours of the board.
const char* kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
<rect x="0" y="0" width="128" height="128" rx="40" fill="#ffa300"/><rect x="128" y="0" width="128" height="128" rx="40" fill="#08ae1e"/>
<rect x="0" y="128" width="128" height="128" rx="40" fill="#0056ff"/><rect x="128" y="128" width="128" height="128" rx="40" fill="#fa0c0c"/>
<rect x="20" y="20" width="216" height="216" rx="36" fill="#2b2240"/>
<rect x="44" y="92" width="96" height="96" rx="18" fill="#fffdf7"/>
<circle cx="68" cy="116" r="10" fill="#2b2240"/><circle cx="92" cy="140" r="10" fill="#2b2240"/><circle cx="116" cy="164" r="10" fill="#2b2240"/>
<path d="M168 196 L160 150 A22 22 0 1 1 200 150 L192 196 Z" fill="#f5c518" stroke="#fffdf7" stroke-width="6"/>
<ellipse cx="180" cy="200" rx="34" ry="10" fill="#fffdf7"/>
</svg>
)";

// The file names carry the same numbers that the drawing functions take: avatars from 0, dice and
// places from 1. As with the sounds, a failed file does not stop the others.
bool makePictures(const fs::path& dir) {
    bool ok = true;
    // Twelve is the number of background colours; a thirteenth avatar would repeat the first
    // one's.
    for (int i = 0; i < 12; ++i) {
        ok = writeText(dir / ("avatar_" + std::to_string(i) + ".svg"), avatarSvg(i)) && ok;
    }
    for (int v = 1; v <= 6; ++v) {
        ok = writeText(dir / ("dice_" + std::to_string(v) + ".svg"), diceSvg(v)) && ok;
    }
    for (int p = 1; p <= 4; ++p) {
        ok = writeText(dir / ("place_" + std::to_string(p) + ".svg"), placeSvg(p)) && ok;
    }
    ok = writeText(dir / "crown.svg", kCrown) && ok;
    ok = writeText(dir / "lock.svg", kLock) && ok;
    ok = writeText(dir / "star.svg", kStar) && ok;
    ok = writeText(dir / "arrow.svg", kArrow) && ok;
    ok = writeText(dir / "left.svg", kLeft) && ok;
    ok = writeText(dir / "coin.svg", kCoin) && ok;
    ok = writeText(dir / "icon.svg", kIcon) && ok;
    return ok;
}

}  // namespace

// Exits with 2 for a wrong call, 1 when a directory or file cannot be made and 0 when everything
// was written, so a build step can stop on failure.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ludo-assetgen OUTPUT_DIR\n");
        return 2;
    }
    const fs::path out(argv[1]);
    std::error_code ec;
    // Makes missing parents too and accepts a directory that already exists, so building again
    // into the same place works.
    fs::create_directories(out / "sounds", ec);
    fs::create_directories(out / "pictures", ec);
    if (ec) {
        std::fprintf(stderr, "ludo-assetgen: cannot create %s: %s\n", argv[1],
                     ec.message().c_str());
        return 1;
    }
    // When a sound fails, the pictures are not tried at all, although within each group every file
    // is attempted.
    if (!makeSounds(out / "sounds") || !makePictures(out / "pictures")) {
        std::fprintf(stderr, "ludo-assetgen: writing into %s failed\n", argv[1]);
        return 1;
    }
    return 0;
}
