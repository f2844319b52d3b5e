#pragma once
// What a Hayes modem answered.  Pure functions over the received bytes, with
// no state of their own: the port scanner carries the dispatcher parser too.

#include <QByteArray>

// Verbal result codes of the manual modem dialog: the answer without its
// control bytes (up to 0x14) and blanks, with the echoed dial command cut
// out, searched for "CONNECT" 1, "OK" 2, "RING" 3, "NOCARRIER" 4, "ERROR" 5,
// "NODIALTONE" 6, "BUSY" 7 in this order; 0 when none is there.
int ParseModemReply(const QByteArray& answer, const QByteArray& dialString);

// Numeric result codes, asked when the verbal parser found nothing: the answer
// with the dial command cut out, searched for "1\r" 1, "0\r" 2, "2\r" 3,
// "3\r" 4, "4\r" 5, "6\r" 6, "7\r" 7 in this order; 0 when none is there.
int ParseModemDigit(const QByteArray& answer, const QByteArray& dialString);

// The dispatcher modem: 9 for "+++" anywhere; otherwise the last line with
// anything but blanks, its blanks removed, read from its first character
// among "+>BCENOR": "CONNECT" 2, "OK" 0, "RING" 3, "NOCARRIER" 4, "ERROR" 5,
// "NODIALTONE" 6, "BUSY" 7, "NOANSWER" 8; -1 when it begins with none.
int ParseDispatcherModemAnswer(const QByteArray& rx);
