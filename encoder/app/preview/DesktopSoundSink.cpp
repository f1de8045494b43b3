/*
 * Plays 16-bit samples on the desktop's default output in push mode. start() builds or reuses a
 * QAudioSink and keeps the device it returns, write() pushes samples into that device, and stop()
 * throws away the queue and forgets the device. A write before the first successful start() or
 * after stop() does nothing.
 */
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include "vireo/preview/SoundSink.h"

namespace preview {

namespace {

class desktop_sound_sink : public sound_sink {
public:
    bool start(const sound_format& f) override {
        QAudioFormat format;
        format.setSampleRate(f.rate);
        format.setChannelCount(f.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format)) return false;
        if (!sink_ || sink_->format() != format) {
            sink_ = std::make_unique<QAudioSink>(device, format);
            // A few pictures' worth: enough against timer jitter, little lag.
            sink_->setBufferSize(format.bytesForDuration(200000));
        }
        io_ = sink_->start();
        return io_ != nullptr;
    }
    void write(const int16_t* samples, uint32_t frames, int64_t, int32_t) override {
        if (!io_) return;
        // A sample frame spans all channels: 1920 frames of stereo are 1920 * 4 = 7680 bytes.
        const qint64 bytes = qint64(frames) * sink_->format().bytesPerFrame();
        // What the device cannot take now is dropped: sound never runs behind the pictures.
        io_->write(reinterpret_cast<const char*>(samples), std::min(bytes, sink_->bytesFree()));
    }
    void stop() override {
        if (sink_) sink_->reset();
        io_ = nullptr;
    }

private:
    std::unique_ptr<QAudioSink> sink_;
    // Owned by sink_; null while stopped.
    QIODevice* io_ = nullptr;
};

}  // namespace

std::unique_ptr<sound_sink> make_desktop_sound_sink() {
    return std::make_unique<desktop_sound_sink>();
}

}  // namespace preview
