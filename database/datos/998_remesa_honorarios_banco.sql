/* The firm's fee remittance goes to the bank as a direct-debit file with the firm as
   creditor: the account its fees are paid into, a whole IBAN, is kept with its data. */
ALTER TABLE EMPRESA ADD IBAN_HONORARIOS VARCHAR(34);
