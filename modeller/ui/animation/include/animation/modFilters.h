// The user's filter layers: filters of the filter folder, stored in order
// with their settings, run over a recorded picture, a snapshot or the
// options dialogs' preview.
#pragma once

#include <media/FilterHost.h>

#include <QImage>

#include <string>

class QWidget;

namespace modFilters {

// How filters run here (program, time limit); tests shorten the limit.
media::FilterRunner& Runner();

// A host for `path` with Runner()'s settings, stopped by the recording
// window's cancel request.
media::FilterHost MakeHost(const std::string& path);

// The filter folder of the setting "FilterPath": by default the "Filters"
// folder beside the program.
std::string DefaultFilterPath();
std::string StoredFilterPath();

// Runs the stored layers in index order over `picture`, in place. A layer
// whose filter is gone, fails, overruns or changes the size is skipped.
// With showProgress the "Applying Filters" window shows the layer count.
void ApplyFilterLayers(QImage& picture, const std::string& path, bool showProgress,
                       QWidget* owner = nullptr);

}  // namespace modFilters
