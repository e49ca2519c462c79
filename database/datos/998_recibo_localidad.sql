/* The printable receipt's localities as a letter writes them: postcode, town and, when it
   is another, the province in brackets ("41930 BORMUJOS (SEVILLA)"). 5 + 1 + 30 + 2 + 35 + 1. */
ALTER TABLE IMP_RECIBO ADD LOCALIDADCLIENTE VARCHAR(80);
ALTER TABLE IMP_RECIBO ADD LOCALIDADCOMUNIDAD VARCHAR(80);
