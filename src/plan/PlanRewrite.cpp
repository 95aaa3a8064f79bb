#include "common/stdafx.h"
#include "plan/PlanRewrite.h"

namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
{

void RewriteJoins(CPlan& plan)
{
    for (const std::unique_ptr<CPlanNode>& node : plan.GetNodes())
    {
        if (node->GetKind() != CPlanNode::SELECT)
        {
            continue;
        }
        CPlanNode* source = node->GetChild(0);
        if (source->GetKind() != CPlanNode::PRODUCT)
        {
            continue;
        }
        node->SetKind(CPlanNode::JOIN);
        node->SetChildren(source->GetChildren());
    }
}

void Rewrite(CPlan& plan)
{
    RewriteJoins(plan);
}

}  // namespace QueryEvaluator_A7E3F1C2_4B8D_4E19_9F06_2D5C8B1A3E47
