// Every public class of the scene-graph library.
#pragma once

#include "ResultArrays.h"
#include "SGGuids.h"
#include "SGRenderBridge.h"
#include "SGTrap.h"
#include "ZGXTypes.h"
#include "ZintraAnimation.h"
#include "ZintraFace2.h"
#include "ZintraGroup2.h"
#include "ZintraLight2.h"
#include "ZintraMaterialTwo.h"
#include "ZintraObject2.h"
#include "ZintraSceneGraph.h"
#include "ZintraTexture2.h"
#include "ZintraViewport2.h"
#include "ZintraWrap2.h"
