// The arithmetic of the 3:2 pulldown phase calculators: field numbers at 60
// fields a second, the film frames A, B, C, D of 2, 3, 2, 3 fields, and the
// moves between a calculator point and the In point's cadence.
#pragma once

#include <cstdint>

namespace vireosp {

// Letters with their radio values.
enum class film_letter : int { none = -1, A = 0, B = 2, C = 5, D = 7, video = 10 };

// A timecode with a field phase (0 or 1) as a field number, and back.
int64_t field_of(uint32_t timecode, int phase);
uint32_t timecode_of_field(int64_t field, int* phase);

// The letter of a (field, length) pair: A 0/2, B 0/3, C 1/2, D 1/3.
film_letter letter_of(int field, int length);

struct calculator_point {
    int64_t field = 0;  // G: the point's field number (timecode plus field value)
    int length = 2;     // 2 or 3 fields as one frame
    film_letter letter = film_letter::none;
};

// "->" from the In point at cycle position 0..9 (A1 .. D3), or -1 for none:
// the first field of the film frame that starts at or after it.
calculator_point step_to_frame(int64_t f_in, int position, int phase_code);

// "Calc phase" and "Calc TC" (phase codes 1..5 only; false otherwise).
bool calc_phase(int64_t f_in, int phase_code, calculator_point& point);
bool calc_timecode(int64_t f_in, int phase_code, calculator_point& point);
// "<- Set phase": the In point's phase code the point implies.
int set_phase(int64_t f_in, const calculator_point& point);

}  // namespace vireosp
