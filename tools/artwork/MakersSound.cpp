// Sound makers: short effects and the music loops, synthesised from a few oscillators. Music loops
// hold a whole number of bars and every note dies away inside the loop, so the end joins the start.
#include <cmath>
#include <string>
#include <vector>

#include "tools/artwork/Makers.h"
#include "tools/artwork/MakersCommon.h"

namespace art {

namespace {

// Samples per second, used for all time-to-sample conversions and handed back to the caller
// through rate. A 0.3-second sound is 6615 samples.
constexpr int kRate = 22050;

enum class Wave { Sine, Square, Triangle, Saw };

// Phase counts cycles, not radians, and only its fraction matters: 3.25 gives the same value as
// 0.25. Square and saw are held to 0.6 because their strong overtones sound louder than a sine of
// equal height.
float osc(Wave w, float phase) {
  float f = phase - std::floor(phase);
  switch (w) {
    case Wave::Sine:
      return std::sin(2 * kPi * f);
    case Wave::Square:
      return f < 0.5f ? 0.6f : -0.6f;
    case Wave::Triangle:
      // Starts at 1, falls to -1 at half a cycle and returns. The attack ramp in tone hides that
      // non-zero start.
      return 4 * std::fabs(f - 0.5f) - 1;
    case Wave::Saw:
      return (2 * f - 1) * 0.6f;
  }
  return 0;
}

// Twelve semitones double the frequency, so 3 (C5) gives about 523 Hz and -12 gives 220 Hz.
float noteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// A mono mixing buffer of fixed length. Tones and noise are added on top of each other in any
// order, and done then scales the sum, so the amplitudes passed in are relative weights.
struct Track {
  std::vector<float> s;
  explicit Track(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}

  // A tone from `start` for `dur` seconds, gliding from f0 to f1, with a quick attack and an
  // exponential decay of `decay` seconds. Wraps round the end when `wrap` (music loops).
  void tone(float start, float dur, float f0, float f1, Wave w, float amp, float decay, bool wrap = false) {
    size_t n = static_cast<size_t>(dur * kRate);
    size_t at = static_cast<size_t>(start * kRate);
    // Summing f / kRate per sample keeps the wave continuous while the pitch glides. Double
    // precision limits the rounding error that builds up over thousands of additions.
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / kRate;
      float f = f0 + (f1 - f0) * (t / dur);
      phase += f / kRate;
      // Three factors: a 5 ms rise, the exponential decay and a 10 ms fall at the end. Without the
      // ramps the sudden start or stop would click.
      float env = std::min(1.0f, t / 0.005f) * std::exp(-t / decay) * std::min(1.0f, (dur - t) / 0.01f);
      size_t k = at + i;
      if (k >= s.size()) {
        if (!wrap) break;
        // In a loop of 1000 samples, sample 1005 is added at 5, so a tail continues over the
        // loop's beginning.
        k %= s.size();
      }
      s[k] += amp * env * osc(w, static_cast<float>(phase));
    }
  }
  // White noise from a seeded generator, so a given seed repeats exactly. It stops at the end of
  // the track and never wraps.
  void noise(float start, float dur, float amp, float decay, uint32_t seed, float lowpass = 0.3f) {
    Rng rng(seed);
    size_t n = static_cast<size_t>(dur * kRate), at = static_cast<size_t>(start * kRate);
    float y = 0;
    for (size_t i = 0; i < n && at + i < s.size(); ++i) {
      float t = static_cast<float>(i) / kRate;
      // A one-pole low-pass: y moves the given fraction of the way to each new random value. Near
      // 1 the noise stays bright; 0.1 leaves a dull rumble.
      y += lowpass * (rng.range(-1, 1) - y);
      s[at + i] += amp * std::min(1.0f, t / 0.002f) * std::exp(-t / decay) * y;
    }
  }
  void chord(float start, float dur, std::initializer_list<int> notes, Wave w, float amp, float decay) {
    for (int n : notes) tone(start, dur, noteHz(n), noteHz(n), w, amp, decay);
  }
  // Scales the loudest sample to 0.85 times gain, so 0.8 gives a peak of 0.68. A silent track gets
  // a factor of 0, which avoids dividing by zero.
  std::vector<float> done(float gain = 1.0f) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    float k = peak > 0 ? gain * 0.85f / peak : 0;
    for (float& v : s) v *= k;
    return s;
  }
};

// Note names as semitones from A4.
constexpr int C4 = -9, F4 = -4, G4 = -2, A4 = 0, B4 = 2, C5 = 3, D5 = 5, E5 = 7, G5 = 10, C6 = 15;

// Picks a recipe by the job's first argument. Rate is set before any branch, so every return
// leaves it valid.
std::vector<float> effect(const MakerContext& ctx, int& rate) {
  rate = kRate;
  std::string name = ctx.arg(0);
  uint32_t seed = hashString(ctx.job.file);
  if (name == "note") {
    // The run's melody: a major scale up from C5, then three long high notes.
    static const int scale[11] = {C5, D5, E5, F4 + 12, G5, A4 + 12, B4 + 12, C6, C6 + 2, C6 + 4, C6 + 7};
    // Clamps the step to the table's eleven entries, so 15 plays the last note.
    int i = std::max(0, std::min(10, ctx.argInt(1, 0)));
    Track t(i >= 8 ? 0.6f : 0.3f);
    float f = noteHz(scale[i]);
    t.tone(0, t.s.size() / float(kRate), f, f, Wave::Triangle, 0.8f, i >= 8 ? 0.25f : 0.1f);
    // A quieter octave above that dies away sooner and gives the note a bright start.
    t.tone(0, t.s.size() / float(kRate), f * 2, f * 2, Wave::Sine, 0.25f, 0.06f);
    return t.done(0.8f);
  }
  if (name == "exp_mini" || name == "exp_medium" || name == "exp_max" || name == "exp_8") {
    // One number from 0 to 3 scales length, pitch and noise together. At 3 the track lasts 0.7
    // seconds and the sweep starts at 170 Hz, so bigger blasts are longer and deeper.
    float size = name == "exp_mini" ? 0 : name == "exp_medium" ? 1 : name == "exp_max" ? 2 : 3;
    Track t(0.25f + size * 0.15f);
    t.tone(0, 0.2f + size * 0.1f, 320 - size * 50, 60, Wave::Sine, 1, 0.08f + size * 0.04f);
    t.noise(0, 0.2f + size * 0.15f, 0.6f + size * 0.1f, 0.05f + size * 0.05f, seed, 0.25f - size * 0.04f);
    return t.done();
  }
  if (name == "exp_cross") {
    Track t(0.45f);
    t.tone(0, 0.4f, 1800, 200, Wave::Saw, 0.6f, 0.2f);
    // Stays an octave below the first sweep all the way, since both ends are half its frequencies.
    t.tone(0, 0.4f, 900, 100, Wave::Square, 0.4f, 0.15f);
    t.noise(0, 0.3f, 0.4f, 0.08f, seed);
    return t.done();
  }
  if (name == "exp_samecolor" || name == "time_stop") {
    Track t(0.9f);
    int base = name == "time_stop" ? E5 : C5;
    // Notes start 0.06 seconds apart but are shortened to match, so all six end together at 0.8
    // seconds.
    for (int k = 0; k < 6; ++k)
      t.tone(k * 0.06f, 0.8f - k * 0.06f, noteHz(base + k * 4), noteHz(base + k * 4), Wave::Sine, 0.4f, 0.3f);
    return t.done();
  }
  if (name == "multi" || name == "level_up" || name == "item_select") {
    static const int up[4] = {C5, E5, G5, C6};
    int steps = name == "item_select" ? 2 : 4;
    float step = name == "level_up" ? 0.1f : 0.06f;
    // The extra 0.3 seconds holds the whole last note, which starts one step before the sum.
    Track t(steps * step + 0.3f);
    for (int k = 0; k < steps; ++k) t.tone(k * step, 0.3f, noteHz(up[k]), noteHz(up[k]), Wave::Square, 0.4f, 0.12f);
    return t.done(0.8f);
  }
  if (name == "confirm") {
    Track t(0.3f);
    t.tone(0, 0.12f, noteHz(G4 + 12), noteHz(G4 + 12), Wave::Triangle, 0.7f, 0.08f);
    t.tone(0.1f, 0.18f, noteHz(C6), noteHz(C6), Wave::Triangle, 0.7f, 0.1f);
    return t.done(0.8f);
  }
  if (name == "button") {
    Track t(0.08f);
    t.tone(0, 0.06f, 1200, 700, Wave::Sine, 0.7f, 0.02f);
    return t.done(0.6f);
  }
  if (name == "ready") {
    Track t(0.6f);
    t.tone(0, 0.55f, 300, 900, Wave::Triangle, 0.7f, 0.4f);
    return t.done(0.8f);
  }
  if (name == "go" || name == "one_more") {
    Track t(0.6f);
    t.chord(0, 0.55f, {C5, E5, G5}, Wave::Square, 0.3f, 0.25f);
    // The second chord starts at 0.15 and also ends at 0.55 seconds, inside the track.
    if (name == "one_more") t.chord(0.15f, 0.4f, {D5, G5 + 2}, Wave::Square, 0.3f, 0.2f);
    return t.done(0.8f);
  }
  if (name == "time_over") {
    Track t(0.9f);
    t.tone(0, 0.6f, 1400, 300, Wave::Sine, 0.6f, 0.5f);
    // The low thud begins exactly when the falling whistle ends.
    t.tone(0.6f, 0.3f, 90, 50, Wave::Sine, 1, 0.1f);
    t.noise(0.6f, 0.25f, 0.4f, 0.06f, seed, 0.1f);
    return t.done();
  }
  if (name == "last_dash") {
    Track t(0.9f);
    for (int k = 0; k < 4; ++k)
      t.tone(k * 0.2f, 0.18f, noteHz(A4 + k * 2), noteHz(A4 + k * 2 + 1), Wave::Saw, 0.6f, 0.15f);
    return t.done(0.8f);
  }
  if (name == "get_score") {
    Track t(0.5f);
    for (int k = 0; k < 6; ++k) t.tone(k * 0.07f, 0.05f, 2200, 2200, Wave::Square, 0.35f, 0.02f);
    return t.done(0.6f);
  }
  if (name == "new_highscore") {
    Track t(1.3f);
    static const int tune[5] = {G4, C5, E5, G5, C6};
    // The last note starts at 0.48 seconds, and the chord below starts with it.
    for (int k = 0; k < 5; ++k)
      t.tone(k * 0.12f, k == 4 ? 0.7f : 0.14f, noteHz(tune[k]), noteHz(tune[k]), Wave::Square, 0.4f,
             k == 4 ? 0.4f : 0.1f);
    t.chord(0.48f, 0.7f, {C5, E5}, Wave::Triangle, 0.3f, 0.4f);
    return t.done(0.8f);
  }
  // Anything new in the manifest still gets a short neutral blip.
  Track t(0.15f);
  t.tone(0, 0.12f, 660, 660, Wave::Sine, 0.6f, 0.05f);
  return t.done(0.6f);
}

// Builds every tune from one melody and bass line; the name changes tempo, key, waveforms and
// drums. The warning tune is the play version, faster and two semitones up.
std::vector<float> music(const MakerContext& ctx, int& rate) {
  rate = kRate;
  std::string tune = ctx.arg(0, "hub");
  bool play = tune == "play" || tune == "warning";
  float bpm = tune == "warning" ? 168 : play ? 144 : tune == "hub_alt" ? 96 : 112;
  int transpose = tune == "warning" ? 2 : 0;
  float beat = 60.0f / bpm;
  const int bars = 4, stepsPerBar = 8;
  float step = beat / 2;
  // The length is exactly 32 eighth notes: at 144 bpm a step is about 0.208 seconds and the loop
  // about 6.67.
  Track t(bars * stepsPerBar * step);
  // One bouncy melody shared by the tunes (8th notes, -99 = rest) over a I-vi-IV-V bass.
  static const int melody[32] = {C5, E5, G5,      E5,      A4 + 12, G5,      E5,      -99, A4,      C5, E5,
                                 C5, D5, E5,      C5,      -99,     F4 + 12, A4 + 12, C6,  A4 + 12, G5, F4 + 12,
                                 E5, D5, G4 + 12, B4 + 12, D5,      B4,      C5,      D5,  G4,      -99};
  static const int bass[4] = {C4 - 12, A4 - 24, F4 - 12, G4 - 12};
  Wave lead = tune == "hub_alt" ? Wave::Sine : play ? Wave::Square : Wave::Triangle;
  for (int i = 0; i < bars * stepsPerBar; ++i) {
    if (melody[i] == -99) continue;
    float f = noteHz(melody[i] + transpose);
    // Each note lasts 1.6 steps and overlaps the next for a smoother line. Wrapping carries any
    // tail past the end back to the start.
    t.tone(i * step, step * 1.6f, f, f, lead, 0.35f, tune == "hub_alt" ? step * 1.2f : step * 0.6f, true);
    if (tune == "hub_alt") t.tone(i * step, step * 1.2f, f * 2, f * 2, Wave::Sine, 0.12f, step * 0.5f, true);
  }
  for (int b = 0; b < bars; ++b) {
    float f = noteHz(bass[b] + transpose);
    // Eight eighth notes or four beats both fill one bar exactly, so changing one count needs the
    // matching spacing below.
    for (int k = 0; k < (play ? 8 : 4); ++k) {
      float at = b * stepsPerBar * step + k * (play ? step : beat);
      t.tone(at, play ? step : beat, f, f, Wave::Triangle, 0.4f, play ? step * 0.7f : beat * 0.6f, true);
    }
  }
  if (play) {
    // A light beat: a kick on every beat and a tick between.
    for (int i = 0; i < bars * stepsPerBar; ++i) {
      // Even steps fall on the beat. The ticks between take a new seed each, so they don't sound
      // identical.
      if (i % 2 == 0) t.tone(i * step, 0.12f, 140, 50, Wave::Sine, 0.5f, 0.05f, true);
      else t.noise(i * step, 0.04f, 0.15f, 0.01f, 1000u + i, 0.8f);
    }
  }
  return t.done(0.7f);
}

}  // namespace

// Both makers share one signature: they return the samples and report the rate through the second
// parameter.
void registerSoundMakers(MakerRegistry& r) {
  r.sounds["sfx"] = effect;
  r.sounds["music"] = music;
}

}  // namespace art
