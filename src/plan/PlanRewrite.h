// Rewrites of a plan that keep every byte of its result and make it cheaper to evaluate.
#ifndef RAEVAL_PLANREWRITE_H
#define RAEVAL_PLANREWRITE_H

#include "common/stdafx.h"
#include "plan/Plan.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

// Every selection whose source is a product becomes a JOIN of the product's operands, which is
// evaluated without building the product (TableJoin.h). The product's node stays in the plan,
// unreferenced, since the condition reads its schema.
void RewriteJoins(CPlan& plan);

// All the rewrites, in order.
void Rewrite(CPlan& plan);

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47

#endif
