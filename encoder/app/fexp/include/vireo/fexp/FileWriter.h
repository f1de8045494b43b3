// The file writers that carry the encoder core's output to disk. Two
// implementations sit behind one set of operations: the overlapped writer
// (a thread of its own, a ring of memory and large unbuffered chunk writes)
// and the plain writer (every commit written at once). The core only calls
// fexp_get_buffer and fexp_commit (vireo/vireo.h); the program opens and
// closes files.
//
// Outputs never destroy a good file: fexp_open writes a new file beside the
// target where that loses nothing of it (outfile::Output), and fexp_finish
// either renames it over the target (a finished pass) or discards it (a failed
// or stopped pass), so the folder is as it was. A pipe, a device or a file
// that cannot be replaced as it is gets the stream in place.
//
// Calling order per writer: fexp_thr_create once; per file fexp_open, any
// number of (fexp_get_buffer, write at most n bytes, fexp_commit of at most n),
// fexp_close, fexp_finish; fexp_thr_delete at the end. One producer thread at
// a time per writer.
#pragma once

#include <cstdint>
#include <string>

#include <outfile/Output.h>
#include <outfile/PipeWait.h>

#include "vireo/vireo.h"

namespace fexp {

struct writer;

// Chooses the implementation of writers created afterwards; false picks the
// plain writer.
void choose_writer_set(bool overlapped);
bool overlapped_writer_set();

// A new writer, or null when its buffer cannot be had. Sizes are in bytes;
// the ring and the spill area are rounded up to multiples of 8 KiB.
writer* fexp_thr_create(int32_t chunk, int32_t spill, int32_t ring, int32_t priority);
int fexp_thr_delete(writer* w);

// 0, or -1 with the reason in error_text (VIREO_ERRTEXT_MAX bytes).
int fexp_open(writer* w, char* error_text, const char* name, int unused);
// Writes what is pending and cuts the file to the committed length. 0, or
// -1 with the stored failure (or the close's own) in error_text.
int fexp_close(writer* w, char* error_text);
// After fexp_close: keep = true syncs the file and renames the new file over
// the target; keep = false removes it. 0, or -1 with the reason.
int fexp_finish(writer* w, char* error_text, bool keep);
// What the last fexp_finish left under the target's name: a regular file with its new content,
// one that was there and keeps its old content, or anything else (a pipe, a device, nothing, or
// a file whose old content is kept elsewhere, as the failure said).
enum class finish_left { other, old_content, new_content };
finish_left fexp_finish_left(const writer* w);

// An output of the program's own (a file the core writes by name) put in place or dropped as
// fexp_finish does it, with the writers' words for a failure: the message, the code and the
// reason (empty: the system's text for the code).
struct commit_failure {
    const char* message = "";
    int code = 0;
    std::string reason;
};
bool commit_output(outfile::Output& out, commit_failure& failure, finish_left& left);
finish_left drop_output(outfile::Output& out);
// Asked about every 100 ms while a write of `w` waits for a pipe's reader, on whichever thread
// writes; false gives the write up (ECANCELED), which fails the file as a failed write does.
// Set it before the first fexp_open.
void fexp_set_pipe_waiter(writer* w, outfile::PipeWaiter waiter);
// A regular file written in place: its new content is copied into it at fexp_finish.
bool fexp_copies_in(const writer* w);
// The path of the file being written (the new file beside the target, or the
// target's file where it is written in place), empty when none is open or
// awaiting fexp_finish.
std::string fexp_file_path(const writer* w);
// Bytes committed since fexp_open.
uint64_t fexp_committed(const writer* w);

// Helpers on a named file, reporting with the writers' messages.
int fexp_set_file_size(char* error_text, const char* name, uint64_t size);
int fexp_write_at(char* error_text, const char* name, uint64_t offset, const void* data,
                  uint32_t size);

}  // namespace fexp
