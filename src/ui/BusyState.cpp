/*
 * Counts the holders of the busy state, signalling only on the first acquire and the last release,
 * and lets each hold compare the project generation it started under.
 */
#include "ui/BusyState.h"

BusyState::Hold::Hold(BusyState &state) : m_state(&state), m_generation(state.m_generation)
{
    state.Acquire();
}

BusyState::Hold::~Hold()
{
    // A hold that outlives its BusyState skips the release.
    if (m_state)
        m_state->Release();
}

bool BusyState::Hold::ProjectStillLoaded() const
{
    return m_state && m_state->m_generation == m_generation;
}

void BusyState::Acquire()
{
    // With two nested holds, 0→1 emits true, 1→2 and 2→1 are silent, and 1→0 emits false.
    if (++m_holders == 1)
        emit BusyChanged(true);
}

void BusyState::Release()
{
    if (--m_holders == 0)
        emit BusyChanged(false);
}
