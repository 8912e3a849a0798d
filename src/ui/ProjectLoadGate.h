#pragma once

// A seam for tests: while closed, a project load waits on its worker before
// it reads anything, so a test can act on the window in the middle of a load
// and then let it finish. Open unless a test closed it.
class ProjectLoadGate
{
public:
    static void Close();
    static void Open();
    // On the worker: returns at once while open, else when opened.
    static void Pass();
};
