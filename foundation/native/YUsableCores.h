// How many processors this process may run on: those of its affinity mask (a process started
// with taskset or in a limited container gets fewer than the machine has), at least 1.
#pragma once

int YGetUsableCoreCount();
