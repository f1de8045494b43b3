// The display control's class names, for headers that only hand a control,
// its widget or its host on by pointer or reference.
#pragma once

namespace ZintraViewport {

class Viewport;
class ViewportWidget;
class ViewportHost;

}  // namespace ZintraViewport
