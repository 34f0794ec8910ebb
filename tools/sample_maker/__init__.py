"""The sample art pack in samples/, drawn by code and by hand so it can be
rebuilt byte for byte. Files are what a DOS viewer of 1995 reads: code page
437 bytes, CR LF line ends, ESC[..m colours and cursor moves, then (mostly)
an end-of-file byte 1Ah and a SAUCE record."""
