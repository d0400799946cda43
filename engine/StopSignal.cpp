/*
 * Records SIGINT or SIGTERM in a flag that callers poll with StopRequested and reset with
 * ClearStopRequest.
 */
#include "StopSignal.h"

#include <csignal>

namespace
{
// Stays set until ClearStopRequest runs; repeated signals just store 1 again.
volatile std::sig_atomic_t stopRequested = 0;

extern "C" void OnStopSignal(int)
{
    stopRequested = 1;
}
} // namespace

void InstallStopSignalHandlers()
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

bool StopRequested()
{
    return stopRequested != 0;
}

void ClearStopRequest()
{
    stopRequested = 0;
}
