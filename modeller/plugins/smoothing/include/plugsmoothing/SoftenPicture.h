// The button picture of both Soften plug-ins: a corner rounded off.
#pragma once

#include <plugframe/PluginOperation.h>

namespace soften {

// Holds the button picture as 16 strings of 16 characters, one character per pixel, coloured
// through the two-entry table at the end. The outline keeps three square corners, and the upper
// right one is replaced by a stepped curve from the short top edge to the right side. An edit has
// to keep the row length and use characters the table lists. The inline constant is one object
// across all sources that include it.
inline const plugframe::PixelArt kPicture{{
                                              "................",
                                              "................",
                                              "..kkkkkk........",
                                              "..k.....kk......",
                                              "..k.......k.....",
                                              "..k........k....",
                                              "..k.........k...",
                                              "..k.........k...",
                                              "..k..........k..",
                                              "..k..........k..",
                                              "..k..........k..",
                                              "..k..........k..",
                                              "..kkkkkkkkkkkk..",
                                              "................",
                                              "................",
                                              "................",
                                          },
                                          {{'.', 0xc0c0c0}, {'k', 0x000000}}};

}  // namespace soften
