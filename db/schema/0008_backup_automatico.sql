/* Numbers the automatic backups: the number in a backup's name keeps two backups made in the same
   minute (two programs or two terminals leaving at once) from writing over each other. */
CREATE SEQUENCE GEN_BACKUP_AUTOMATICO;
