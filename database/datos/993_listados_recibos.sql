/* The receipt listings list by association and member name: an index on that order lets
   the server walk it instead of sorting every receipt's whole row first, and it serves
   the association name range too. */
CREATE INDEX IX_VOLUNTA_COMUNIDAD_NOMBRE ON VOLUNTA (DESCOMUNIDAD, APEYNOM);
