#pragma once
// How many threads the pixel loops may use: every hardware thread unless the
// environment variable MIRELO_THREADS names a count (1: the calling thread only).
namespace platform {

// The count a MIRELO_THREADS value asks for; 0 when the text is missing or not a positive number.
int WorkerThreadsFromText(const char* text);
// The count in force: the override, else MIRELO_THREADS, else the hardware threads (at least 1).
int WorkerThreads();
// Fixes the count (tests); 0 goes back to the environment and the hardware.
void SetWorkerThreads(int count);

}  // namespace platform
