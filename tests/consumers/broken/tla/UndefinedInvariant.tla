---- MODULE UndefinedInvariant ----
EXTENDS Naturals
VARIABLE status
Init == status = "pending"
Next == status' = IF status = "pending" THEN "paid" ELSE status
TypeOK == status \in {"pending", "paid"}
====
