#pragma once

#include "support/ServerControl.h"

// The app against the sample server, for a test class: the server started
// and the store created once, and a fresh reader before each test.
class AppServerFixture : public ServerControl
{
public:
    // From initTestCase.
    bool startWithStore();
    // From init: the server forgets its sessions, faults and log, and so does
    // the app (no sign-in left in flight, no login record).
    bool freshReader();
};
