// Coarse vector fields of the pictures: the analysis step against the previous picture and the
// refinement jobs of each group of pictures.
#pragma once

#include <cstdint>

#include "vireo/core.h"
#include "vireo/kernels/mv_field.h"

namespace vireo {

enum { kPrevField = 0, kFwdField = 1, kNextField = 2, kBwdField = 3 };

// Storage for the current picture size; kept while the size stays.
void analysis_reset();
// The decimated luminance plane of picture `frame` (the pre-analysis fills it), or null before
// the first reset.
uint8_t* decimated_plane(int frame);
kernels::mv_set* vector_field(int frame, int which);
// The vector summaries that the coders start from, or null when the jobs have not made them.
const kernels::vector_summary* vector_candidates(int frame, int which);
// Forgets what the record of `frame` held from an earlier picture.
void vector_fields_forget(int frame);

int vireo_analyse(int worker, int picture, char* error_text);
int vireo_refine_job(int worker, const vireo_job& job, char* error_text);

}  // namespace vireo
