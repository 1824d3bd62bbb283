#include "common/DownloadState.h"

namespace {
DownloadState *g_shared = nullptr;
} // namespace

DownloadState::DownloadState()
{
    g_shared = this;
}

DownloadState::~DownloadState()
{
    if (g_shared == this)
        g_shared = nullptr;
}

DownloadState *DownloadState::shared()
{
    return g_shared;
}
