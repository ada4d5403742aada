// The memory a job may take. The job checks what it holds before each large
// allocation and refuses one that would take it past its limit, so that a
// document too big to print ends aborted with the reason rather than at the
// hands of the kernel's out-of-memory killer.
#pragma once

#include <cstdint>
#include <string>

namespace skellion_ipp {

// The job's limit in bytes: QUILLORY_IPP_JOB_MEMORY megabytes when given,
// else half the machine's memory, at most 2048 MB.
std::int64_t JobMemoryLimit();

// Holds the job's address space to the limit beside what it has mapped at
// the start, where the build allows: a sanitized build reserves shadow
// memory far beyond any such limit, and relies on the checks alone.
void LimitJobMemory();

// Whether the job may take bytes more beside the memory it holds.
bool JobMemoryTakes(std::int64_t bytes);

// Why a job past its limit ends.
std::string JobMemoryReason();

}  // namespace skellion_ipp
