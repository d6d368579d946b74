#pragma once

// A shared library whose static destructor releases a block: the exit report must come after it.
void ReleaseWhenTheLibraryEnds(void* block);
