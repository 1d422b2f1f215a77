;; gnucash_qif_securities.scm GNUCASH_DUMP.scm FILE.qif
;;
;; Runs the reader harness's GnuCash QIF import (its gnucash_dump.scm, which
;; drives GnuCash's own QIF importer headless) on FILE.qif and prints the
;; securities that the import made or found and the prices it booked from the
;; transactions, one a line:
;;   S <tab> NAMESPACE <tab> SYMBOL <tab> FULL NAME
;;   P <tab> NAMESPACE <tab> SYMBOL <tab> CURRENCY <tab> TIME <tab> NUM/DENOM
;;     <tab> SOURCE <tab> TYPE
;; That is what a book holds after the QIF import, and what GnuCash's CSV
;; price import meets there. Run it with the environment of the harness's
;; gnucash_dump.sh (TZ=UTC: the times are UTC).
(use-modules (gnucash engine) (gnucash app-utils))

(define dump (cadr (command-line)))
;; The harness takes its QIF file from (cadr (command-line)).
(set-program-arguments (cdr (command-line)))

;; The harness ends by printing its JSON and calling exit: keep the process,
;; and its output, for the lines below.
(define real-exit exit)
(catch 'imported
  (lambda ()
    (with-output-to-string
      (lambda ()
        (set! exit (lambda args (throw 'imported)))
        (load dump))))
  (lambda args #t))
(set! exit real-exit)

;; security-hash: the import's own table, QIF security name -> commodity.
(define pdb (gnc-pricedb-get-db (gnc-get-current-book)))
(hash-for-each
 (lambda (name c)
   (format #t "S\t~a\t~a\t~a\n" (gnc-commodity-get-namespace c)
           (gnc-commodity-get-mnemonic c) (gnc-commodity-get-fullname c))
   (for-each
    (lambda (p)
      (let ((v (gnc-price-get-value p)))
        (format #t "P\t~a\t~a\t~a\t~a\t~a/~a\t~a\t~a\n" (gnc-commodity-get-namespace c)
                (gnc-commodity-get-mnemonic c)
                (gnc-commodity-get-mnemonic (gnc-price-get-currency p))
                (gnc-print-time64 (gnc-price-get-time64 p) "%Y-%m-%d %H:%M:%S +0000")
                (gnc-numeric-num v) (gnc-numeric-denom v)
                (gnc-price-get-source-string p) (gnc-price-get-typestr p))))
    (gnc-pricedb-get-prices pdb c '())))
 security-hash)
