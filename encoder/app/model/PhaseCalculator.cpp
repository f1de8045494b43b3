/*
 * Does the arithmetic of 3:2 pulldown, in which film frames last 2 and 3 video fields in turn and
 * the pattern repeats every 5 fields. Times are field numbers at 60 per second, and a phase code
 * from 1 to 5 places the pattern relative to the In point f_in. calc_phase and calc_timecode find
 * a film frame near a point from the code, and set_phase goes back from a point to the code; 6
 * stands for plain video.
 */
#include "vireosp/model/PhaseCalculator.h"

#include <algorithm>

namespace vireosp {

namespace {

// C++'s % keeps the sign of a, so a field before the reference would give a negative rest; mod(-1,
// 5) is 4.
int64_t mod(int64_t a, int64_t m) {
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// Stepping down from v toward the calculator point, never below the In point's first cycle.
int64_t step_down(int64_t v, int64_t g, int64_t f_in) {
    const int64_t bound = std::max(g, f_in + 5);
    // Moves by multiples of 5, rounded up, so the place in the pattern is kept and v lands at most
    // 4 below the bound: 23 with a bound of 12 goes to 8.
    if (v > bound) v -= 5 * ((v - bound + 4) / 5);
    return v;
}

void place(calculator_point& p, int64_t v, int length) {
    p.field = v;
    p.length = length;
    p.letter = letter_of(int(mod(v, 2)), length);
}

}  // namespace

// Counts 30 frames of two fields per second, without drop-frame: 00:00:01:05 with phase 1 is 60 +
// 10 + 1 = 71. timecode_of_field reverses this for fields that are not negative.
int64_t field_of(uint32_t tc, int phase) {
    return int64_t(tc >> 24) * 216000 + int64_t(tc >> 16 & 0xff) * 3600 +
           int64_t(tc >> 8 & 0xff) * 60 + int64_t(tc & 0xff) * 2 + phase;
}

uint32_t timecode_of_field(int64_t f, int* phase) {
    if (phase) *phase = int(f % 2);
    return uint32_t(f / 216000) << 24 | uint32_t(f / 3600 % 60) << 16 | uint32_t(f / 60 % 60) << 8 |
           uint32_t(f / 2 % 30);
}

// Parity and length together name the frame. In a ten-field cycle A starts at 0, B at 2, C at 5
// and D at 7.
film_letter letter_of(int field, int length) {
    if (field == 0) return length == 2 ? film_letter::A : film_letter::B;
    return length == 2 ? film_letter::C : film_letter::D;
}

calculator_point step_to_frame(int64_t f_in, int position, int phase_code) {
    struct step {
        int n;
        film_letter letter;
        int length;
    };
    // Indexed by the In point's place in the ten-field cycle; n is the distance to the next film
    // frame start. Place 3 is the second field of B, so C follows 2 fields later.
    static const step table[10] = {{0, film_letter::A, 2}, {1, film_letter::B, 3},
                                   {0, film_letter::B, 3}, {2, film_letter::C, 2},
                                   {1, film_letter::C, 2}, {0, film_letter::C, 2},
                                   {1, film_letter::D, 3}, {0, film_letter::D, 3},
                                   {2, film_letter::A, 2}, {1, film_letter::A, 2}};
    calculator_point p;
    if (position < 0 || position > 9) {
        p.field = f_in;
        p.length = 2;
        p.letter = phase_code == 6 ? film_letter::video : film_letter::none;
        return p;
    }
    p.field = f_in + table[position].n;
    p.length = table[position].length;
    p.letter = table[position].letter;
    return p;
}

// Finds the film frame around p.field. With f_in 0 and c 1, two-field frames start at 1, 6, 11 and
// three-field ones at 3, 8, 13, so field 12 gives 11 with length 2, which is C. The large multiple
// of 5 added first puts the start at or above the field, and step_down brings it back.
bool calc_phase(int64_t f_in, int c, calculator_point& p) {
    if (c < 1 || c > 5) return false;
    const int64_t s = f_in + c % 5, x = f_in + (c + 2) % 5;
    const int length = mod(std::max<int64_t>(p.field - s, 0), 5) >= 2 ? 3 : 2;
    const int64_t v =
        step_down((length == 2 ? s : x) + 5 * std::max<int64_t>(p.field - f_in, 0), p.field, f_in);
    place(p, v, length);
    return true;
}

bool calc_timecode(int64_t f_in, int c, calculator_point& p) {
    if (c < 1 || c > 5) return false;
    int parity, length;
    switch (p.letter) {
        case film_letter::A:
            parity = 0, length = 2;
            break;
        case film_letter::B:
            parity = 0, length = 3;
            break;
        case film_letter::C:
            parity = 1, length = 2;
            break;
        case film_letter::D:
            parity = 1, length = 3;
            break;
        default:
            return false;
    }
    const int64_t s = f_in + c % 5, x = f_in + (c + 2) % 5;
    int64_t v =
        step_down((length == 2 ? s : x) + 5 * std::max<int64_t>(p.field - f_in, 0), p.field, f_in);
    // Five is odd, so one more cycle flips the parity and keeps the length: looking for A at field
    // 12 in the same case finds 11, which is odd, and settles on 16.
    if (mod(v, 2) != parity) v += 5;
    place(p, v, length);
    return true;
}

int set_phase(int64_t f_in, const calculator_point& p) {
    if (p.letter == film_letter::video) return 6;
    // Undoes the offsets of calc_phase, c for two-field frames and c + 2 for three-field ones:
    // with f_in 0, field 11 of length 2 and field 13 of length 3 both give 1.
    const int a = p.length == 2 ? 4 : 2;
    return int(mod(p.field + a - f_in, 5)) + 1;
}

}  // namespace vireosp
