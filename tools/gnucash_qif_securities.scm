;; gnucash_qif_securities.scm GNUCASH_DUMP.scm FILE.qif
;;
;; Runs the reader harness's GnuCash QIF import (its gnucash_dump.scm, which
;; drives GnuCash's own QIF importer headless) on FILE.qif and prints the
;; securities that the import made or found, one a line:
;;   NAMESPACE <tab> SYMBOL <tab> FULL NAME
;; These are the commodities a book holds after the QIF import, which
;; GnuCash's CSV price import must find. Run it with the environment of the
;; harness's gnucash_dump.sh.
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
(hash-for-each
 (lambda (name c)
   (format #t "~a\t~a\t~a\n" (gnc-commodity-get-namespace c)
           (gnc-commodity-get-mnemonic c) (gnc-commodity-get-fullname c)))
 security-hash)
