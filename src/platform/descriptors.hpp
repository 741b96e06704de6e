#pragma once
// How many more file descriptors the process may open (RLIMIT_NOFILE), counted by trying: up to
// `wanted`, all closed again at once.
namespace platform {

int FreeDescriptors(int wanted);

}  // namespace platform
