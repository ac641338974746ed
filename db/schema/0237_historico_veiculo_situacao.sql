/* The entries by kind (history or schedule) and vehicle: the alerts after login look for the schedules
   among all the entries of an institution, which without it meant reading every entry of every type
   once for each of the alert's four selects on schedules. */

CREATE INDEX IX_HISTORICO_VEICULO_STATUS ON HISTORICO_VEICULO (STATUS, IDVEICULO);
