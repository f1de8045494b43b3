// The button picture of both Crease plug-ins: a black peak on grey.
#pragma once

#include <plugframe/PluginOperation.h>

namespace crease {

// Holds the button picture as 16 strings of 16 characters, one character per pixel, with a table
// giving the colour of both characters used. An edit has to keep the row length and use characters
// the table lists. The two legs leave one apex column and step one column outwards every two rows,
// which keeps the slopes even. Being inline, the constant is one object however many sources
// include it.
inline const plugframe::PixelArt kPicture{{
                                              "................",
                                              ".......k........",
                                              ".......k........",
                                              "......k.k.......",
                                              "......k.k.......",
                                              ".....k...k......",
                                              ".....k...k......",
                                              "....k.....k.....",
                                              "....k.....k.....",
                                              "...k.......k....",
                                              "...k.......k....",
                                              "..k.........k...",
                                              "..k.........k...",
                                              "................",
                                              "................",
                                              "................",
                                          },
                                          {{'.', 0xc0c0c0}, {'k', 0x000000}}};

}  // namespace crease
