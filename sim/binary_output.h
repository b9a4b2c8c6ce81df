#pragma once

// Makes stdout write exactly the bytes it is given. On Windows a C stream
// starts in text mode, which would write each "\n" as "\r\n"; the output is
// kept the same bytes on every platform, so that it can be compared with cmp
// or a hash, and every current Windows tool reads "\n" endings.
void useBinaryStdout();
