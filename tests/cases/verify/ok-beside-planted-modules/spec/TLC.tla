---- MODULE TLC ----
\* Planted beside the specification: TLC must never read it.
ASSUME FALSE
====
