#include "foundation/events/YEventProcessor.h"

#include "foundation/events/YEvent.h"
#include "foundation/events/YGlobalSynchronizer.h"
#include "foundation/threads/YMainThread.h"

YEventProcessor::~YEventProcessor()
{
  YGlobalLockGuard hold;
  for (YEventBase* event : queue)
    event->DropPosted();
  queue.Clear(true);
}

YEventProcessor& YEventProcessor::GetGlobal()
{
  // Never destroyed: events that static destructors destroy late may still remove their entries.
  static YEventProcessor* const global = new YEventProcessor;
  return *global;
}

void YEventProcessor::AddEvent(YEventBase* event)
{
  YGlobalLockGuard hold;
  queue.Append(event);
  if (this == &GetGlobal())
    YMainThread::Wake();
}

void YEventProcessor::RemoveEvent(YEventBase* event)
{
  YGlobalLockGuard hold;
  for (int i = queue.GetCount() - 1; i >= 0; --i)
    if (queue[i] == event)
      queue.RemoveAt(i);
  queue.Fit();
}

void YEventProcessor::ProcessEvents()
{
  for (;;)
  {
    YGlobalLockGuard hold;
    if (queue.IsEmpty())
      return;
    YEventBase* event = queue[0];
    queue.RemoveAt(0, true);
    event->DeliverOldest(hold);
  }
}

int YEventProcessor::GetQueueLength() const
{
  YGlobalLockGuard hold;
  return queue.GetCount();
}
