// Every public class of the scene-graph library.
#pragma once

#include <ZintraSG/ResultArrays.h>
#include <ZintraSG/SGGuids.h>
#include <ZintraSG/SGRenderBridge.h>
#include <ZintraSG/SGTrap.h>
#include <ZintraSG/ZGXTypes.h>
#include <ZintraSG/ZintraAnimation.h>
#include <ZintraSG/ZintraFace2.h>
#include <ZintraSG/ZintraGroup2.h>
#include <ZintraSG/ZintraLight2.h>
#include <ZintraSG/ZintraMaterialTwo.h>
#include <ZintraSG/ZintraObject2.h>
#include <ZintraSG/ZintraSceneGraph.h>
#include <ZintraSG/ZintraTexture2.h>
#include <ZintraSG/ZintraViewport2.h>
#include <ZintraSG/ZintraWrap2.h>
