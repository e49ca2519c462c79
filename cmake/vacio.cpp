// Keeps a library non-empty while its folders fill up.
