/*
 * Default editor operations: getRect clears the caller's pointer and answers false, open and close
 * only record or clear the host window that isOpen tests, and the input hooks decline every event.
 */
#include "hosts/vst2/sdk/YVST2Editor.h"

YVST2Editor::YVST2Editor(YVST2AudioEffect* effect) : Effect(effect) {}

bool YVST2Editor::getRect(vst2::Rect** rect)
{
    if (rect != nullptr)
        *rect = nullptr;
    return false;
}

bool YVST2Editor::open(void* window)
{
    SystemWindow = window;
    return false;
}

void YVST2Editor::close()
{
    SystemWindow = nullptr;
}

bool YVST2Editor::onKeyDown(vst2::KeyCode&)
{
    return false;
}

bool YVST2Editor::onKeyUp(vst2::KeyCode&)
{
    return false;
}

bool YVST2Editor::onWheel(float)
{
    return false;
}

bool YVST2Editor::setKnobMode(vst2::Int32)
{
    return false;
}
