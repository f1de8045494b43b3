#include "ReadInChild.h"

#include <com/RunInChild.h>

namespace documents {

bool EndsInChild(const std::function<std::string()>& read, std::string* said, std::string* why) {
    com::ChildRun run = com::RunInChild(read);
    switch (run.Ending) {
        case com::ChildRun::End::Finished:
            *said = std::move(run.Said);
            return true;
        case com::ChildRun::End::Stopped:
            *why = "the file is damaged: the model library stopped on it (" + run.How + ")";
            return false;
        case com::ChildRun::End::NoChild:
            break;
    }
    *why = "no process could be started to read it: " + run.How;
    return false;
}

}  // namespace documents
