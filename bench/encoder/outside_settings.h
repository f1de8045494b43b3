// The outside encoder's options that give its stream the coding settings another stream
// carries, so that the two are compared like with like.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vireo/testing/es_check.h"

// From the stream's first sequence header and first picture: the loaded quantiser matrices and,
// for MPEG-2, intra DC precision, quantiser scale type, intra VLC table, and the alternate scan
// with interlaced coding and its field order where the pictures use field prediction or field
// DCT.
std::vector<std::string> outside_options_like(const vireo::test::EsStream& s);
