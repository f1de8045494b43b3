/*
 * Declares the library's classes without defining them, so that headers such as ZintraGroup2.h and
 * ResultArrays.h can name each other's types without a circular include.
 */
#pragma once

namespace ZintraSG {
class ZintraSceneGraph;
class ZintraGroup2;
class ZintraObject2;
class ZintraFace2;
class ZintraFaceArray;
class ZintraLight2;
class ZintraLightArray;
class ZintraMaterialTwo;
class ZintraTexture2;
class ZintraWrap2;
class ZintraShadow2;
class ZintraAnimation;
class ZintraAnimationSet;
class ZintraViewport2;
class ZintraDevice2;
class ZintraGroupArray;
class ZintraObjectArray;
class ZintraPickArray;
class ZintraPick2Array;
}  // namespace ZintraSG
